#pragma once
#include "hexmoor/core/Debug.h"
#include "hexmoor/meta/IRTTIUser.h"
#include "hexmoor/mfcore/ConstMemberFunction_0Parameters.h"
#include "hexmoor/mfcore/MemberFunction_1Parameters.h"

#include <typeinfo>

// Publishes accessors of T: T implements VRegisterProperties, which creates the record
// and adds each getter and setter once, on the first GetRTTI of any instance.
template <typename T> class RTTIUser : public virtual IRTTIUser
{
public:
    virtual void VRegisterProperties() = 0;

    RTTIInfo GetRTTI() override
    {
        if (!record)
            VRegisterProperties();
        return record ? *record : RTTIInfo("undefined");
    }

protected:
    static void CreateRTTIInfo(const char* typeName)
    {
        record = &RTTIInfo::Register(RTTIInfo::ClassNameFromTypeName(typeName));
    }

    // text: the member as written after an ampersand ("&Transform::GetPosX").
    template <typename R> static void AddGetter(const char* text, R (T::*getter)() const)
    {
        Add(text, new MFCore::ConstMemberFunction_0Parameters<R, T>(getter));
    }
    template <typename P> static void AddSetter(const char* text, void (T::*setter)(P))
    {
        Add(text, new MFCore::MemberFunction_1Parameters<void, T, P>(setter));
    }

    // A copy of the record whose accessors are delegates bound to this instance.
    RTTIInfo GetBoundRTTI()
    {
        RTTIInfo bound = GetRTTI();
        const MFCore::Any instance(static_cast<T*>(this));
        for (RTTIProperty& property : bound.properties)
            property.accessor = MFCore::BindToObject(property.accessor, instance);
        return bound;
    }

private:
    static void Add(const char* text, MFCore::BoundFunction* accessor)
    {
        MFCore::BoundFunctionPtr shared(accessor);
        if (!record)
        {
            Debug::Warning(2, __FILE__, __LINE__, "RTTIUser::Add", "%s added before CreateRTTIInfo", text);
            return;
        }
        record->properties.push_back({RTTIInfo::PropertyNameFromText(text), shared});
    }

    static inline RTTIInfo* record = nullptr;
};
