#pragma once
#include "hexmoor/mfcore/TypeId.h"

#include <stdexcept>
#include <type_traits>
#include <typeinfo>

namespace MFCore
{

// One value of any type, handed back only under its exact type. The value lives on the
// heap; copies clone it.
class Any
{
public:
    class AnyDataHolder
    {
    public:
        virtual ~AnyDataHolder() = default;
        virtual AnyDataHolder* Clone() const = 0;
        virtual const std::type_info& GetType() const = 0;
    };

    template <typename T> class AnyDataHolderSpecialization : public AnyDataHolder
    {
    public:
        explicit AnyDataHolderSpecialization(const T& held) : typeId(TypeId<T>::Get()), value(held) {}
        AnyDataHolder* Clone() const override { return new AnyDataHolderSpecialization(*this); }
        const std::type_info& GetType() const override { return typeid(T); }

        int typeId;
        T value;
    };

    Any() = default;
    // Arrays are kept as pointers, so a text literal is held as a const char*.
    template <typename V>
    explicit Any(const V& value) requires(!std::is_same_v<std::decay_t<V>, Any>)
        : holder(new AnyDataHolderSpecialization<std::decay_t<const V&>>(value))
    {
    }
    Any(const Any& other) : holder(other.holder ? other.holder->Clone() : nullptr) {}
    Any(Any&& other) noexcept : holder(other.holder) { other.holder = nullptr; }
    ~Any() { delete holder; }

    Any& operator=(const Any& other)
    {
        if (this != &other)
        {
            AnyDataHolder* clone = other.holder ? other.holder->Clone() : nullptr;
            delete holder;
            holder = clone;
        }
        return *this;
    }
    Any& operator=(Any&& other) noexcept
    {
        if (this != &other)
        {
            delete holder;
            holder = other.holder;
            other.holder = nullptr;
        }
        return *this;
    }

    // The held value; throws std::logic_error when empty or when T is not exactly the
    // held type (no conversions, not even from a derived to a base pointer).
    template <typename T> T& Extract()
    {
        static_assert(!std::is_reference_v<T> && !std::is_const_v<T>, "extract a plain value type");
        if (!holder)
            throw std::logic_error("Attempt to extract from an empty Any!");
        if (holder->GetType() != typeid(T))
            throw std::logic_error("Bad attempt to extract data from an Any.  Wrong data type!");
        return static_cast<AnyDataHolderSpecialization<T>*>(holder)->value;
    }

    // Makes the Any hold the value. A holder of the same type is reused, so a value stored
    // again and again (a call's result, a message pointer) costs no allocation.
    template <typename T> void Store(const T& value)
    {
        if (holder && holder->GetType() == typeid(T))
            static_cast<AnyDataHolderSpecialization<T>*>(holder)->value = value;
        else
            *this = Any(value);
    }

    bool IsEmpty() const { return holder == nullptr; }
    const AnyDataHolder* GetHolder() const { return holder; }

private:
    AnyDataHolder* holder = nullptr;
};

} // namespace MFCore
