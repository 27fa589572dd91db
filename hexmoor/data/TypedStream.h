/*
 * Turns the overloaded virtual calls of the property stream into calls of two member templates on
 * the concrete stream. A virtual function cannot be a template, so each supported type needs its
 * own override here, while the reading or writing logic is written once in the derived class. The
 * derived stream still has to supply the mode queries, the current value and the group calls.
 */
#pragma once
#include "hexmoor/data/IStream.h"

namespace Hx
{

// Implements the fourteen typed slots of IStream by handing each variable to the stream's
// own templates, Attribute (variable, name) and Value (variable, name, type name).
template <typename Stream> class TypedStream : public IStream
{
public:
    // The variable's static type picks the instantiation of Attribute, so the derived template
    // must compile for all seven types. It must also be accessible from this base class.
    void SerializeAttribute(String& variable, const char* name) override { self().Attribute(variable, name); }
    void SerializeAttribute(std::string& variable, const char* name) override
    {
        self().Attribute(variable, name);
    }
    void SerializeAttribute(bool& variable, const char* name) override { self().Attribute(variable, name); }
    void SerializeAttribute(double& variable, const char* name) override { self().Attribute(variable, name); }
    void SerializeAttribute(float& variable, const char* name) override { self().Attribute(variable, name); }
    void SerializeAttribute(int& variable, const char* name) override { self().Attribute(variable, name); }
    void SerializeAttribute(unsigned& variable, const char* name) override
    {
        self().Attribute(variable, name);
    }

    void Serialize(String& variable, const char* name, const char* typeName) override
    {
        // Value gets the type name as well, which Attribute does not.
        self().Value(variable, name, typeName);
    }
    void Serialize(std::string& variable, const char* name, const char* typeName) override
    {
        self().Value(variable, name, typeName);
    }
    void Serialize(bool& variable, const char* name, const char* typeName) override
    {
        self().Value(variable, name, typeName);
    }
    void Serialize(double& variable, const char* name, const char* typeName) override
    {
        self().Value(variable, name, typeName);
    }
    void Serialize(float& variable, const char* name, const char* typeName) override
    {
        self().Value(variable, name, typeName);
    }
    void Serialize(int& variable, const char* name, const char* typeName) override
    {
        self().Value(variable, name, typeName);
    }
    void Serialize(unsigned& variable, const char* name, const char* typeName) override
    {
        self().Value(variable, name, typeName);
    }

protected:
    // Protected and not virtual: a stream cannot be deleted through this base.
    ~TypedStream() = default;

private:
    // Valid only when Stream is the very class that derives from TypedStream<Stream>; the cast is
    // unchecked at run time and costs no virtual call.
    Stream& self() { return static_cast<Stream&>(*this); }
};

} // namespace Hx
