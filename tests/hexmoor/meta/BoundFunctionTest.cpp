/*
 * Checks the value holder Any, the integer type ids and the wrappers that put a member function
 * behind a common Invoke on a vector of Any. Arguments go in as Any values, the result stays
 * inside the function object until GetReturnValue reads it, and BindObject makes a wrapper that
 * carries its own object. Refused calls throw std::logic_error, so the tables run them through
 * ErrorOf and compare the text. The closing tests follow the shared ownership of BoundFunctionPtr
 * with a class that counts its destructions.
 */
#include "hexmoor/mfcore/Any.h"
#include "hexmoor/mfcore/BoundFunctionPtr.h"
#include "hexmoor/mfcore/ConstMemberFunction_0Parameters.h"
#include "hexmoor/mfcore/MemberFunction_1Parameters.h"
#include "hexmoor/mfcore/TypeId.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using MFCore::Any;

// The three texts are compared in full, so the double space in wrongTypeText counts, and a
// reworded library message has to be changed here too.
const char* const emptyText = "Attempt to extract from an empty Any!";
const char* const wrongTypeText = "Bad attempt to extract data from an Any.  Wrong data type!";
const char* const tooFewText = "Too few arguments given.";

// The text of the std::logic_error the call throws, or "" when it returns.
std::string ErrorOf(const std::function<void()>& call)
{
    // Only std::logic_error and types derived from it become text; another kind of exception
    // passes through to the calling test.
    try
    {
        call();
    }
    catch (const std::logic_error& error)
    {
        return error.what();
    }
    return "";
}

// C++ converts a Derived* to a Base* by itself; the pair shows that Any does not, because it
// compares the stored type exactly.
struct Base
{
    virtual ~Base() = default;
};
struct Derived : Base
{
};

// Target of the wrapped calls, with a void setter, a const getter and a non-const function with a
// result. The sets counter shows whether a refused call still reached the object.
class Gauge
{
public:
    void SetLevel(float value)
    {
        level = value;
        ++sets;
    }
    float GetLevel() const { return level; }
    // The level loses its fraction before the multiplication: level 2.5 with factor 3 gives 2 * 3
    // = 6, not 7.
    int Scale(int factor) { return static_cast<int>(level) * factor; }

    float level = 0.0f;
    int sets = 0;
};

// Unrelated to Gauge, so its address is an object argument of the wrong type.
class Other
{
};

TEST(Any, ExtractsOnlyTheExactType)
{
    Derived derived;
    // Rows that expect "" check the value inside their own call; the other rows only have to throw
    // the given text.
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* error;
    } cases[] = {
        {"int as int", [] { EXPECT_EQ(Any(5).Extract<int>(), 5); }, ""},
        {"int as float", [] { Any(5).Extract<float>(); }, wrongTypeText},
        {"int as unsigned", [] { Any(5).Extract<unsigned>(); }, wrongTypeText},
        {"empty", [] { Any().Extract<int>(); }, emptyText},
        {"text literal as const char*", [] { EXPECT_STREQ(Any("lap").Extract<const char*>(), "lap"); }, ""},
        {"derived pointer as base pointer", [&] { Any(&derived).Extract<Base*>(); }, wrongTypeText},
        {"base pointer as base pointer",
         [&] { EXPECT_EQ(Any(static_cast<Base*>(&derived)).Extract<Base*>(), &derived); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
}

TEST(Any, CopiesOwnTheirValue)
{
    // The original lives on the heap so that it can be destroyed before its copies are read. A
    // copy that shared its storage would then be left without a value.
    auto first = std::make_unique<Any>(std::string("finish line"));
    Any copy(*first);
    Any assigned;
    assigned = *first;
    first.reset();
    EXPECT_EQ(copy.Extract<std::string>(), "finish line");
    EXPECT_EQ(assigned.Extract<std::string>(), "finish line");

    // Self-assignment goes through a reference, which keeps compilers from warning about it. An
    // assignment that dropped the old value before copying would lose the text here.
    const Any& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.Extract<std::string>(), "finish line");

    // Assigning an empty Any clears the target; the text it held before does not stay behind.
    Any empty;
    copy = empty;
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(TypeId, FixedIdsAndFirstUseNumbering)
{
    // These ids are fixed numbers, and the signature checks further down rely on two of them: 0
    // for void and 12 for float.
    EXPECT_EQ(MFCore::TypeId<void>::Get(), 0);
    EXPECT_EQ(MFCore::TypeId<bool>::Get(), 1);
    EXPECT_EQ(MFCore::TypeId<int>::Get(), 10);
    EXPECT_EQ(MFCore::TypeId<float>::Get(), 12);
    EXPECT_EQ(MFCore::TypeId<const char*>::Get(), 17);

    // Types local to this test get their numbers here, at their first Get, so the two come out one
    // after the other. A pointer type counts as a type of its own.
    struct FirstNew
    {
    };
    struct SecondNew
    {
    };
    const int first = MFCore::TypeId<FirstNew>::Get();
    const int second = MFCore::TypeId<SecondNew*>::Get();
    // A lower bound instead of an exact number, since other types may have taken ids earlier in
    // the same run.
    EXPECT_GE(first, 18);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(MFCore::TypeId<FirstNew>::Get(), first);
    EXPECT_EQ(MFCore::TypeId<SecondNew*>::Get(), second);
}

TEST(BoundFunction, DelegateCallsItsObject)
{
    Gauge gauge;
    MFCore::MemberFunction_1Parameters<void, Gauge, float> setter(&Gauge::SetLevel);
    EXPECT_EQ(setter.GetObject(), nullptr);
    EXPECT_EQ(setter.GetSignature().returnType, 0);
    EXPECT_EQ(setter.GetSignature().classType, MFCore::TypeId<Gauge>::Get());
    EXPECT_EQ(setter.GetSignature().parameterTypes, std::vector<int>{12});

    // BindObject returns a new function object that the caller owns, hence the unique_ptr.
    std::unique_ptr<MFCore::BoundFunction> bound(setter.BindObject(Any(&gauge)));
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->GetObject(), &gauge);
    // The result is empty until the first Invoke fills it.
    EXPECT_TRUE(bound->GetReturnValue().IsEmpty());

    std::vector<Any> arguments{Any(2.5f)};
    bound->Invoke(arguments);
    EXPECT_EQ(gauge.level, 2.5f);
    // A void function leaves the int 0 as its result.
    EXPECT_EQ(bound->GetReturnValue().Extract<int>(), 0);

    // Binding a delegate again gives a new delegate; the old one keeps its object.
    Gauge second;
    std::unique_ptr<MFCore::BoundFunction> rebound(bound->BindObject(Any(&second)));
    EXPECT_EQ(rebound->GetObject(), &second);
    EXPECT_EQ(bound->GetObject(), &gauge);

    MFCore::MemberFunction_1Parameters<int, Gauge, int> scale(&Gauge::Scale);
    // An unbound function takes its object as the first argument and the parameters after it. The
    // level is still 2.5 from the call above, so the result is 2 * 3 = 6.
    std::vector<Any> unbound{Any(&gauge), Any(3)};
    scale.Invoke(unbound);
    EXPECT_EQ(scale.GetReturnValue().Extract<int>(), 6);
}

TEST(BoundFunction, BadCallsThrowAndCallNothing)
{
    Gauge gauge;
    Other other;
    // The setter expects its object in the argument list while the delegate already holds one, so
    // the setter needs two arguments where the delegate needs one.
    MFCore::MemberFunction_1Parameters<void, Gauge, float> setter(&Gauge::SetLevel);
    MFCore::Delegate_1Parameters<void, Gauge, float> delegate(&Gauge::SetLevel, &gauge);
    MFCore::ConstMemberFunction_0Parameters<float, Gauge> getter(&Gauge::GetLevel);
    const struct
    {
        const char* what;
        MFCore::BoundFunction* function;
        std::vector<Any> arguments;
        const char* error;
    } cases[] = {
        {"delegate without its parameter", &delegate, {}, tooFewText},
        {"delegate with a double", &delegate, {Any(2.5)}, wrongTypeText},
        {"unbound setter with the object only", &setter, {Any(&gauge)}, tooFewText},
        {"unbound setter on another class", &setter, {Any(&other), Any(1.0f)}, wrongTypeText},
        {"unbound setter with an empty object", &setter, {Any(), Any(1.0f)}, emptyText},
        {"unbound getter without its object", &getter, {}, tooFewText},
    };
    for (const auto& c : cases)
    {
        // Invoke takes the vector by non-const reference and the table is const, so each row hands
        // over a copy.
        std::vector<Any> arguments = c.arguments;
        EXPECT_EQ(ErrorOf([&] { c.function->Invoke(arguments); }), c.error) << c.what;
    }
    // None of the rows may have reached SetLevel, not even those whose object was right and whose
    // parameter was missing.
    EXPECT_EQ(gauge.sets, 0);

    MFCore::BoundFunction* created = nullptr;
    // The throw comes before the assignment, so created keeps its null and there is nothing to
    // delete.
    EXPECT_EQ(ErrorOf([&] { created = setter.BindObject(Any(&other)); }), wrongTypeText);
    EXPECT_EQ(created, nullptr);
}

TEST(BoundFunction, DefaultArgumentsStandForTheLastParameters)
{
    Gauge gauge;
    const struct
    {
        std::vector<float> defaults;
        float expected; // the level set, or -1 when the call throws
    } cases[] = {
        {{}, -1.0f},
        {{4.0f}, 4.0f},
        {{4.0f, 7.0f}, 4.0f}, // more defaults than parameters: they line up with the parameters
    };
    for (const auto& c : cases)
    {
        // Defaults are stored in the function object, so each row needs a new delegate; with a
        // shared one they would pile up from row to row.
        MFCore::Delegate_1Parameters<void, Gauge, float> delegate(&Gauge::SetLevel, &gauge);
        for (float value : c.defaults)
            delegate.GetDefaultArguments().push_back(Any(value));
        // No default has the value -1, so finding it afterwards proves that the refused call left
        // the gauge alone.
        gauge.level = -1.0f;
        std::vector<Any> arguments;
        const std::string error = ErrorOf([&] { delegate.Invoke(arguments); });
        EXPECT_EQ(error, c.expected < 0 ? tooFewText : "") << c.defaults.size();
        EXPECT_EQ(gauge.level, c.expected) << c.defaults.size();
    }
}

TEST(BoundFunction, ConstGetterBoundAndUnbound)
{
    Gauge gauge;
    gauge.level = 1.25f;
    MFCore::ConstMemberFunction_0Parameters<float, Gauge> getter(&Gauge::GetLevel);
    EXPECT_EQ(getter.GetSignature().returnType, 12);
    EXPECT_TRUE(getter.GetSignature().parameterTypes.empty());

    std::vector<Any> withObject{Any(&gauge)};
    getter.Invoke(withObject);
    EXPECT_EQ(getter.GetReturnValue().Extract<float>(), 1.25f);

    std::unique_ptr<MFCore::BoundFunction> bound(getter.BindObject(Any(&gauge)));
    // The level changes after binding and the getter still returns 3.0, because the delegate holds
    // the address of the gauge and not a copy of it.
    gauge.level = 3.0f;
    // Surplus arguments are passed over: the getter has no parameters, so the text is neither
    // checked nor used.
    std::vector<Any> ignored{Any("anything")};
    bound->Invoke(ignored);
    EXPECT_EQ(bound->GetReturnValue().Extract<float>(), 3.0f);
    EXPECT_EQ(bound->GetObject(), &gauge);
}

// Counts destructions in an integer of the test, which is held by reference and so must outlive
// the function.
class CountedFunction : public MFCore::BoundFunction
{
public:
    explicit CountedFunction(int& destroyed) : destroyed(destroyed) {}
    ~CountedFunction() override { ++destroyed; }
    void Invoke(std::vector<Any>&) override {}

private:
    int& destroyed;
};

TEST(BoundFunctionPtr, LastCopyDestroysTheFunction)
{
    int destroyed = 0;
    MFCore::BoundFunctionPtr first(new CountedFunction(destroyed));
    MFCore::BoundFunctionPtr second(first);
    MFCore::BoundFunctionPtr third;
    third = second;
    EXPECT_EQ(first.UseCount(), 3);
    first.Reset();
    EXPECT_FALSE(first);
    second.Reset();
    EXPECT_EQ(destroyed, 0);
    // third was the last holder of the first function, so assigning over it destroys that function
    // at once. The temporary then goes too, but the new function lives on through third.
    third = MFCore::BoundFunctionPtr(new CountedFunction(destroyed));
    EXPECT_EQ(destroyed, 1);
    // The count is 1 here, so an assignment that released before it acquired would destroy the
    // function it is about to keep.
    const MFCore::BoundFunctionPtr& same = third;
    third = same;
    EXPECT_EQ(third.UseCount(), 1);
    third.Reset();
    EXPECT_EQ(destroyed, 2);
}

TEST(BoundFunctionPtr, BindToObjectMakesAnOwnDelegate)
{
    Gauge gauge;
    MFCore::BoundFunctionPtr getter(
        new MFCore::ConstMemberFunction_0Parameters<float, Gauge>(&Gauge::GetLevel));
    MFCore::BoundFunctionPtr bound = MFCore::BindToObject(getter, Any(&gauge));
    ASSERT_TRUE(bound);
    // Binding leaves the getter as it was: the delegate is a separate function with its own count,
    // so both counts are 1.
    EXPECT_NE(bound.Get(), getter.Get());
    EXPECT_EQ(bound.UseCount(), 1);
    EXPECT_EQ(getter.UseCount(), 1);
    EXPECT_EQ(bound->GetObject(), &gauge);
}

} // namespace
