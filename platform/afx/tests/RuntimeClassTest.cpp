/*
 * Checks the run-time class information on a small chain of classes, Circle from Oval from Shape
 * from CObject. The tests ask objects for their kind, create objects from a class record or a
 * name, and cast with a check. The same kind test then identifies the exceptions thrown by the
 * library's helper functions, whose messages are compared too.
 */
#include "platform/afx/RuntimeClass.h"
#include "platform/afx/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Has run-time class information but no creation support, so CreateObject on it gives null.
class Shape : public CObject {
    DECLARE_DYNAMIC(Shape)
};
IMPLEMENT_DYNAMIC(Shape, CObject)

class Oval : public Shape {
    DECLARE_DYNCREATE(Oval)
public:
    int corners = 0;
};
IMPLEMENT_DYNCREATE(Oval, Shape)

class Circle : public Oval {
    DECLARE_DYNCREATE(Circle)
};
IMPLEMENT_DYNCREATE(Circle, Oval)

TEST(RuntimeClassTest, KindsFollowTheBaseChain)
{
    const Circle circle;
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(Circle)));
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(Oval)));
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(Shape)));
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(circle.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(circle.IsKindOf(nullptr));

    const Oval oval;
    EXPECT_FALSE(oval.IsKindOf(RUNTIME_CLASS(Circle)));
    EXPECT_TRUE(RUNTIME_CLASS(Circle)->IsDerivedFrom(RUNTIME_CLASS(Shape)));
    // The relation runs one way: a base does not derive from its subclass.
    EXPECT_FALSE(RUNTIME_CLASS(Shape)->IsDerivedFrom(RUNTIME_CLASS(Circle)));
    EXPECT_STREQ(circle.GetRuntimeClass()->m_lpszClassName, "Circle");
    EXPECT_EQ(RUNTIME_CLASS(Circle)->m_nObjectSize, static_cast<int>(sizeof(Circle)));
}

TEST(RuntimeClassTest, CreatesOnlyDynamicallyCreatableClasses)
{
    // The caller owns the new object, so it goes straight into a smart pointer.
    const std::unique_ptr<CObject> made(RUNTIME_CLASS(Circle)->CreateObject());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(Circle));

    EXPECT_EQ(RUNTIME_CLASS(Shape)->CreateObject(), nullptr);
    const std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("Oval"));
    ASSERT_TRUE(byName);
    EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(Oval)));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    // Library classes are found by name in the same way as those declared here.
    EXPECT_EQ(CRuntimeClass::FromName("CException"), RUNTIME_CLASS(CException));

    // The static type is just CObject, so the casts have to decide by the object's real class,
    // Circle.
    CObject* asObject = made.get();
    EXPECT_NE(DYNAMIC_DOWNCAST(Oval, asObject), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CException, asObject), nullptr);
}

TEST(RuntimeClassTest, ExceptionsAreThrownAsPointersWithTheirKind)
{
    struct Case {
        // Lambdas without captures convert to plain function pointers, so the throwing calls fit
        // in a table.
        void (*thrower)();
        CRuntimeClass* kind;
        const char* message;
    };
    const Case cases[] = {
        {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException),
            "An unsupported operation was attempted."},
        {[] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException),
            "Encountered an improper argument."},
        {[] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException),
            "A required resource was unavailable."},
        {[] { AfxThrowArchiveException(CArchiveException::endOfFile); }, RUNTIME_CLASS(CArchiveException),
            "Unexpected end of file while reading the archive."},
        {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException), ""},
    };
    for (const Case& c : cases) {
        try {
            c.thrower();
            ADD_FAILURE() << "nothing thrown";
        } catch (CException* e) {
            EXPECT_TRUE(e->IsKindOf(c.kind)) << c.kind->m_lpszClassName;
            // Filled beforehand so that the empty text expected for the user exception proves the
            // buffer was written.
            char message[128] = "x";
            e->GetErrorMessage(message, sizeof message);
            EXPECT_STREQ(message, c.message);
            // The exception arrives as a pointer, and the catcher has to release it through its
            // own Delete.
            e->Delete();
        }
    }
    // Room for three characters and the terminating zero, so the message is cut to "Enc".
    char tiny[4];
    CInvalidArgException exception;
    exception.GetErrorMessage(tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "Enc");
}

} // namespace
