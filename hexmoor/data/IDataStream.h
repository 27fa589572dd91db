#pragma once
#include <string>

namespace Data
{

// The engine's flat value stream: typed reads or writes in a fixed order, with no names and
// no structure. Components load and save themselves through it; the order of the values is
// the whole format. Streams are local objects of the function that loads or saves.
class IDataStream
{
public:
    virtual bool get(std::string& value) = 0;
    // One word into a buffer of `size` characters, terminated.
    virtual bool get(char* buffer, int size) = 0;
    virtual bool get(double& value) = 0;
    virtual bool get(float& value) = 0;
    virtual bool get(unsigned long& value) = 0;
    virtual bool get(long& value) = 0;
    virtual bool get(unsigned& value) = 0;
    virtual bool get(int& value) = 0;
    virtual bool get(unsigned short& value) = 0;
    virtual bool get(short& value) = 0;
    virtual bool get(unsigned char& value) = 0;
    virtual bool get(char& value) = 0;
    virtual bool get(bool& value) = 0;
    // Exactly `size` raw bytes.
    virtual bool get(void* data, unsigned size) = 0;

    virtual bool write(const std::string& value) = 0;
    virtual bool write(const char* text, int length) = 0;
    virtual bool write(const double& value) = 0;
    virtual bool write(const float& value) = 0;
    virtual bool write(const unsigned long& value) = 0;
    virtual bool write(const long& value) = 0;
    virtual bool write(const unsigned& value) = 0;
    virtual bool write(const int& value) = 0;
    virtual bool write(const unsigned short& value) = 0;
    virtual bool write(const short& value) = 0;
    virtual bool write(const unsigned char& value) = 0;
    virtual bool write(const char& value) = 0;
    virtual bool write(const bool& value) = 0;
    virtual bool write(const void* data, unsigned size) = 0;

    virtual bool writeNewline() = 0;
    // True while the stream has neither reached its end nor failed.
    virtual bool isGood() = 0;

protected:
    ~IDataStream() = default;
};

} // namespace Data
