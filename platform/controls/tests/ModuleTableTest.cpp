/*
 * Tests module lookup through LoadLibraryA, GetModuleHandleA and GetProcAddress, both for the
 * common controls and for modules that a test registers. A test changes the version or the
 * registered modules and then asks through these calls, as a program would. Both settings outlast
 * a test, so the fixture puts them back when it is destroyed.
 */
#include "platform/controls.h"

#include <gtest/gtest.h>

namespace {

using platform::controls::CommonControlsVersion;

class ModuleTable : public ::testing::Test {
protected:
    ~ModuleTable() override
    {
        // Done in the destructor, so it also happens when an ASSERT ends a test early.
        platform::controls::resetCommonControlsVersion();
        platform::controls::removeRegisteredModules();
    }

    // Goes the whole way on each call, from loading to freeing, so it sees whichever module
    // answers to the name at that moment.
    static HRESULT askCommonControls(DLLVERSIONINFO& info)
    {
        HMODULE module = LoadLibraryA("comctl32.dll");
        auto ask = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion"));
        // The export is called before FreeLibrary, while the module is still held. A module
        // without the export gives a code of its own, which differs from the S_OK and E_FAIL that
        // the tests set.
        const HRESULT result = ask ? ask(&info) : E_NOTIMPL_FOR_TEST;
        FreeLibrary(module);
        return result;
    }
    static constexpr HRESULT E_NOTIMPL_FOR_TEST = static_cast<HRESULT>(0x80004001u);
};

int g_themeCalls = 0;
BOOL fakeIsAppThemed()
{
    // Counting shows that the pointer from GetProcAddress really leads here.
    ++g_themeCalls;
    return TRUE;
}

TEST_F(ModuleTable, CommonControlsAnswerTheVersionATestSets)
{
    const CommonControlsVersion answers[] = {
        {4, 70, 0, 1, S_OK},
        {4, 71, 1712, 1, S_OK},
        {5, 81, 4916, 2, S_OK},
        {6, 10, 0, 2, S_OK},
    };
    for (const CommonControlsVersion& a : answers) {
        platform::controls::setCommonControlsVersion(a);
        DLLVERSIONINFO info;
        ASSERT_EQ(askCommonControls(info), S_OK);
        EXPECT_EQ(info.dwMajorVersion, a.major);
        EXPECT_EQ(info.dwMinorVersion, a.minor);
        EXPECT_EQ(info.dwBuildNumber, a.build);
        EXPECT_EQ(info.dwPlatformID, a.platformId);
    }

    // A failing answer leaves the caller's struct alone: the major version stays 0 and does not
    // become 5.
    platform::controls::setCommonControlsVersion({5, 80, 0, 2, E_FAIL});
    DLLVERSIONINFO untouched;
    EXPECT_EQ(askCommonControls(untouched), E_FAIL);
    EXPECT_EQ(untouched.dwMajorVersion, 0u);

    platform::controls::resetCommonControlsVersion();
    DLLVERSIONINFO info;
    ASSERT_EQ(askCommonControls(info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
}

TEST_F(ModuleTable, ARegisteredModuleIsFoundByItsNamesAndGivesItsExports)
{
    // Shows that the name is unknown beforehand, so the later finds come from the registration.
    EXPECT_EQ(LoadLibraryA("UxTheme.dll"), nullptr);
    platform::controls::registerModule(
        "UxTheme.dll", {{"IsAppThemed", reinterpret_cast<FARPROC>(&fakeIsAppThemed)}});
    // The directory and the case of the letters do not matter: this finds the module registered as
    // UxTheme.dll.
    HMODULE theme = LoadLibraryA("/opt/system32/UXTHEME.DLL");
    ASSERT_NE(theme, nullptr);
    // A backslash is a character of the name, which then names no module.
    EXPECT_EQ(LoadLibraryA("C:\\WINDOWS\\system32\\UXTHEME.DLL"), nullptr);
    // The extension may be left out as well.
    EXPECT_EQ(GetModuleHandleA("uxtheme"), theme);
    auto isThemed = reinterpret_cast<BOOL (*)()>(GetProcAddress(theme, "IsAppThemed"));
    ASSERT_NE(isThemed, nullptr);
    g_themeCalls = 0;
    EXPECT_TRUE(isThemed());
    EXPECT_EQ(g_themeCalls, 1);
    EXPECT_EQ(GetProcAddress(theme, "OpenThemeData"), nullptr);
    EXPECT_TRUE(FreeLibrary(theme));

    // `theme` is now a stale handle, and the calls below must fail on it without using the removed
    // entry.
    platform::controls::removeRegisteredModules();
    EXPECT_EQ(LoadLibraryA("UxTheme.dll"), nullptr);
    EXPECT_EQ(GetProcAddress(theme, "IsAppThemed"), nullptr) << "a removed module's handle is refused";
    EXPECT_FALSE(FreeLibrary(theme));
}

TEST_F(ModuleTable, ARegisteredModuleHidesTheCommonControlsUntilRemoved)
{
    // Matches comctl32.dll despite the case and the missing extension. With no exports listed,
    // askCommonControls finds no function to call.
    platform::controls::registerModule("COMCTL32", {});
    DLLVERSIONINFO info;
    EXPECT_EQ(askCommonControls(info), E_NOTIMPL_FOR_TEST) << "no DllGetVersion in the stand-in";
    platform::controls::removeRegisteredModules();
    EXPECT_EQ(askCommonControls(info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 6u);
}

} // namespace
