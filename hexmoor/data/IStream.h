#pragma once
#include <string>

namespace Hx
{

class HexialValue;
class String;

// The property stream through which a component's one serialisation function reads itself
// from a blueprint, updates itself from a level file, and writes itself into a blueprint or
// a level layer, depending only on the stream it is handed. Streams live on the stack of
// the function that serialises.
class IStream
{
public:
    virtual bool IsWriting() = 0;
    virtual bool IsUpdating() = 0;
    // The value of the group being read or written; may be null where the data has none.
    virtual HexialValue* GetCurrentValue() = 0;
    // kind: 2 (Object) for a component, 3 (Array) for a vector or matrix.
    virtual void BeginGroup(const char* name, const char* typeName, int kind) = 0;
    virtual void EndGroup(const char* name, const char* typeName, int kind) = 0;

    virtual void SerializeAttribute(String& variable, const char* name) = 0;
    virtual void SerializeAttribute(std::string& variable, const char* name) = 0;
    virtual void SerializeAttribute(bool& variable, const char* name) = 0;
    virtual void SerializeAttribute(double& variable, const char* name) = 0;
    virtual void SerializeAttribute(float& variable, const char* name) = 0;
    virtual void SerializeAttribute(int& variable, const char* name) = 0;
    virtual void SerializeAttribute(unsigned& variable, const char* name) = 0;

    virtual void Serialize(String& variable, const char* name, const char* typeName) = 0;
    virtual void Serialize(std::string& variable, const char* name, const char* typeName) = 0;
    virtual void Serialize(bool& variable, const char* name, const char* typeName) = 0;
    virtual void Serialize(double& variable, const char* name, const char* typeName) = 0;
    virtual void Serialize(float& variable, const char* name, const char* typeName) = 0;
    virtual void Serialize(int& variable, const char* name, const char* typeName) = 0;
    virtual void Serialize(unsigned& variable, const char* name, const char* typeName) = 0;

protected:
    ~IStream() = default;
};

} // namespace Hx
