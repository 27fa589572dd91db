#pragma once
#include "hexmoor/data/IDataStream.h"
#include "platform/AtomicFileWriter.h"

#include <cstdio>
#include <string>

namespace Data
{

// The data stream on a text file: every value is written as text followed by one blank and
// read back with the matching scan. A file opened for writing is written to a temporary
// file that replaces the old one when the stream is closed, and only when every write
// succeeded; a failed write therefore leaves the old file whole.
class TextFileDataStream : public IDataStream
{
public:
    TextFileDataStream() = default;
    ~TextFileDataStream();
    TextFileDataStream(const TextFileDataStream&) = delete;
    TextFileDataStream& operator=(const TextFileDataStream&) = delete;

    // mode: exactly "rt" (read) or "wt" (write).
    bool openFile(const char* path, const char* mode);
    // For a written file, false (reported) when it could not be put in place.
    bool closeFile();

    bool get(std::string& value) override;
    bool get(char* buffer, int size) override;
    bool get(double& value) override;
    bool get(float& value) override;
    bool get(unsigned long& value) override;
    bool get(long& value) override;
    bool get(unsigned& value) override;
    bool get(int& value) override;
    bool get(unsigned short& value) override;
    bool get(short& value) override;
    bool get(unsigned char& value) override;
    bool get(char& value) override;
    bool get(bool& value) override;
    bool get(void* data, unsigned size) override;

    bool write(const std::string& value) override;
    bool write(const char* text, int length) override;
    bool write(const double& value) override;
    bool write(const float& value) override;
    bool write(const unsigned long& value) override;
    bool write(const long& value) override;
    bool write(const unsigned& value) override;
    bool write(const int& value) override;
    bool write(const unsigned short& value) override;
    bool write(const short& value) override;
    bool write(const unsigned char& value) override;
    bool write(const char& value) override;
    bool write(const bool& value) override;
    bool write(const void* data, unsigned size) override;

    bool writeNewline() override;
    bool isGood() override;

private:
    enum Operation
    {
        NoOperation = 0,
        ReadOperation = 1,
        WriteOperation = 2,
    };

    // C streams need a seek between reading and writing.
    bool Prepare(Operation operation);
    template <typename T> bool Scan(const char* format, T& value);
    bool Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool PrintText(const char* text, int length);
    bool Written(bool succeeded);

    FILE* file = nullptr;
    std::string path;
    Operation lastOperation = NoOperation;
    Platform::AtomicFileWriter writer;
    bool writing = false;
};

} // namespace Data
