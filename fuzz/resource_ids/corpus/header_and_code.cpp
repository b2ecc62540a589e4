constexpr UINT IDD_ONE = 100;
inline constexpr DWORD SS_TWO = 0x0E;
constexpr UINT IDS_THREE = 0x7;
// IDS_COMMENTED = 4
enum { ID_LOCAL = 5 };
#define ID_MACRO 6
void f() { DoModal(IDD_ONE); LoadString(IDS_THREE); LoadString(IDS_MISSING); const char* s = "IDS_TEXT\"; }
/* unclosed
