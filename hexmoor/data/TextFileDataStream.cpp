/*
 * Reads and writes single values on a C file handle, which comes from fopen for reading and from
 * the atomic writer for writing. The typed reads go through Scan, or through fgetc and fread for
 * words, characters and raw bytes; the writes go through Print, PrintText or fwrite. Each of them
 * first passes Prepare, which refuses when no file is open. A failed write marks the writer
 * through Written, and closeFile later commits it and reports whether the new file was put in
 * place.
 */
#include "hexmoor/data/TextFileDataStream.h"

#include "hexmoor/core/Debug.h"
#include "platform/PathResolver.h"

#include <cctype>
#include <cstdarg>
#include <cstring>

namespace Data
{

namespace
{

constexpr int WordBufferSize = 1024;

} // namespace

// A written file is committed here too if nobody closed it, but then a failure shows only as a
// warning; callers that need the result must call closeFile themselves.
TextFileDataStream::~TextFileDataStream()
{
    closeFile();
}

bool TextFileDataStream::openFile(const char* newPath, const char* mode)
{
    // The mode is checked before anything changes, so a wrong one leaves a file that is already
    // open as it was.
    const bool forWriting = mode && std::strcmp(mode, "wt") == 0;
    if (!mode || (!forWriting && std::strcmp(mode, "rt") != 0))
    {
        Debug::Warning(3, __FILE__, __LINE__, "Data::TextFileDataStream::openFile",
                       "Invalid mode for opening a read/write file.");
        return false;
    }
    if (file)
    {
        Debug::Warning(
            4, __FILE__, __LINE__, "Data::TextFileDataStream::openFile",
            "Opening a file when one was already open.  Closing the previous file, \"%s\" in favor of the "
            "new one, \"%s\".",
            path.c_str(), newPath ? newPath : "");
        // For a file being written this commits it; its result is not passed on to the caller.
        closeFile();
    }
    path = newPath ? newPath : "";
    // closeFile leaves this field alone, so it is reset here; otherwise the first access to the
    // new file could seek because of the old one.
    lastOperation = NoOperation;
    writing = forWriting;
    file = writing ? writer.Open(path.c_str()) : std::fopen(Platform::ResolvePath(path).c_str(), "r");
    if (!file)
    {
        if (writing)
            Debug::Warning(3, __FILE__, __LINE__, "Data::TextFileDataStream::openFile",
                           "Could not write \"%s\" (%s); the previous file is unchanged.", path.c_str(),
                           writer.GetError().c_str());
        Debug::Warning(3, __FILE__, __LINE__, "Data::TextFileDataStream::openFile",
                       "Failed to open file \"%s\".", path.c_str());
        // Cleared only now because the warnings above print it.
        path.clear();
        return false;
    }
    return true;
}

bool TextFileDataStream::closeFile()
{
    bool closed = true;
    if (file && writing)
    {
        // Only the writer ends a written file; fclose below is for handles opened for reading. The
        // path must stay set until the warning has used it.
        closed = writer.Commit();
        if (!closed)
            Debug::Warning(3, __FILE__, __LINE__, "Data::TextFileDataStream::closeFile",
                           "Could not write \"%s\" (%s); the previous file is unchanged.", path.c_str(),
                           writer.GetError().c_str());
    }
    else if (file)
    {
        std::fclose(file);
    }
    // With the handle gone, a second close, such as the destructor's after an explicit one, does
    // nothing and returns true.
    file = nullptr;
    writing = false;
    path.clear();
    return closed;
}

bool TextFileDataStream::Prepare(Operation operation)
{
    if (!file)
        return false;
    // A seek by zero bytes keeps the position and only satisfies the C library's rule for changing
    // direction.
    if (lastOperation != NoOperation && lastOperation != operation)
        std::fseek(file, 0, SEEK_CUR);
    lastOperation = operation;
    return true;
}

template <typename T> bool TextFileDataStream::Scan(const char* format, T& value)
{
    if (!Prepare(ReadOperation))
        return false;
    // Scanning into a local keeps the caller's value unchanged on failure. The numeric formats
    // skip leading blanks and line ends, so the separator written after the previous value needs
    // no handling. Text that doesn't match stays in the file: at "x12", "%d" gives 0 and the next
    // read still meets the x.
    T scanned{};
    const int result = std::fscanf(file, format, &scanned);
    if (result == EOF || result == 0)
        return false;
    value = scanned;
    return true;
}

bool TextFileDataStream::Written(bool succeeded)
{
    // A file with a missing value must not replace a good one.
    if (!succeeded && writing)
        writer.MarkFailed();
    // A failed write on a file opened for reading only returns false, as there is no writer to
    // mark.
    return succeeded;
}

bool TextFileDataStream::Print(const char* format, ...)
{
    if (!Prepare(WriteOperation))
        return false;
    va_list args;
    va_start(args, format);
    const int written = std::vfprintf(file, format, args);
    va_end(args);
    // Every format passed here ends in a blank, so a successful call prints at least one
    // character.
    return Written(written >= 1);
}

bool TextFileDataStream::PrintText(const char* text, int length)
{
    if (!Prepare(WriteOperation))
        return false;
    const int written = std::fprintf(file, "%s ", text ? text : "");
    // The count includes the trailing blank: "cat" with length 3 prints 4. The length is a minimum
    // and doesn't cut the text. A std::string with a zero byte inside fails, since %s stops there:
    // 5 characters with a zero at the third print only 3.
    if (written >= length && written >= 0)
        return true;
    Debug::Warning(
        3, __FILE__, __LINE__, "Data::TextFileDataStream::write",
        "Fewer characters were written to the file than was specified to be written.  Number written: %d.  "
        "Number desired: %d.",
        written, length);
    return Written(false);
}

bool TextFileDataStream::get(std::string& value)
{
    // Holds words of up to 1023 characters; a longer one makes the read fail and leaves the value
    // unchanged.
    char buffer[WordBufferSize];
    if (!get(buffer, WordBufferSize))
        return false;
    value = buffer;
    return true;
}

// As "%s\n": one word, then every blank and line end after it. A word that does not fit is
// cut and reported; the buffer never receives more than `size` characters.
bool TextFileDataStream::get(char* buffer, int size)
{
    if (!buffer || size <= 0 || !Prepare(ReadOperation))
        return false;
    int c;
    while ((c = std::fgetc(file)) != EOF && std::isspace(c))
    {
    }
    if (c == EOF)
        return false;
    int length = 0;
    do
    {
        // The count goes on past the buffer, so the whole word is consumed and the warning can
        // give its full length. With size 4, "hello" stores "hel", counts 5 and returns false;
        // "abcd" fails too, because the terminator needs the fourth place.
        if (length < size - 1)
            buffer[length] = static_cast<char>(c);
        ++length;
    } while ((c = std::fgetc(file)) != EOF && !std::isspace(c));
    while (c != EOF && std::isspace(c))
        c = std::fgetc(file);
    // The first character of the next word was read to find the end of the blanks, so it goes back
    // for the next read.
    if (c != EOF)
        std::ungetc(c, file);
    buffer[length < size ? length : size - 1] = 0;
    if (length < size)
        return true;
    Debug::Warning(
        1, __FILE__, __LINE__, "Data::TextFileDataStream::get",
        "BUFFER OVERWRITE!!  A string was written to a buffer which was too small to contain it.\nSource "
        "file: \"%s\"\nBuffer size: %d\nAmount read: %d",
        path.c_str(), size, length);
    return false;
}

bool TextFileDataStream::get(double& value)
{
    return Scan("%lf", value);
}

bool TextFileDataStream::get(float& value)
{
    return Scan("%f", value);
}

bool TextFileDataStream::get(unsigned long& value)
{
    return Scan("%lu", value);
}

bool TextFileDataStream::get(long& value)
{
    return Scan("%ld", value);
}

bool TextFileDataStream::get(unsigned& value)
{
    return Scan("%u", value);
}

bool TextFileDataStream::get(int& value)
{
    return Scan("%d", value);
}

bool TextFileDataStream::get(unsigned short& value)
{
    return Scan("%hu", value);
}

bool TextFileDataStream::get(short& value)
{
    return Scan("%hd", value);
}

bool TextFileDataStream::get(unsigned char& value)
{
    char c = 0;
    if (!get(c))
        return false;
    // The cast back restores bytes above 127: 200 may pass through char as -56 and comes out as
    // 200 again.
    value = static_cast<unsigned char>(c);
    return true;
}

bool TextFileDataStream::get(char& value)
{
    if (!Prepare(ReadOperation))
        return false;
    // Takes the very next byte, blanks included, where the numeric scans would skip them.
    const int c = std::fgetc(file);
    if (c == EOF)
        return false;
    value = static_cast<char>(c);
    return true;
}

bool TextFileDataStream::get(bool& value)
{
    // Scanned as an int because scanf has no conversion for bool; any number but 0 reads as true.
    int number = 0;
    if (!Scan("%d", number))
        return false;
    value = number != 0;
    return true;
}

bool TextFileDataStream::get(void* data, unsigned size)
{
    if (!data || !Prepare(ReadOperation))
        return false;
    // On a short read the bytes that did arrive stay in the caller's buffer, unlike a failed scan.
    const size_t got = std::fread(data, 1, size, file);
    if (got == size)
        return true;
    Debug::Warning(
        2, __FILE__, __LINE__, "Data::TextFileDataStream::get",
        "Unable to read desired quantity of data from file.  This could be due to an error reading from "
        "the file, or from the End-Of-File being encountered.  Amount requested was %d bytes, amount read "
        "in was %d bytes.",
        static_cast<int>(size), static_cast<int>(got));
    return false;
}

bool TextFileDataStream::write(const std::string& value)
{
    return PrintText(value.c_str(), static_cast<int>(value.size()));
}

bool TextFileDataStream::write(const char* text, int length)
{
    return PrintText(text, length);
}

bool TextFileDataStream::write(const double& value)
{
    // Six digits follow the point, here and for float: 0.1234567 is stored as 0.123457.
    return Print("%lf ", value);
}

bool TextFileDataStream::write(const float& value)
{
    return Print("%f ", static_cast<double>(value));
}

bool TextFileDataStream::write(const unsigned long& value)
{
    return Print("%lu ", value);
}

bool TextFileDataStream::write(const long& value)
{
    return Print("%ld ", value);
}

bool TextFileDataStream::write(const unsigned& value)
{
    return Print("%u ", value);
}

bool TextFileDataStream::write(const int& value)
{
    return Print("%d ", value);
}

bool TextFileDataStream::write(const unsigned short& value)
{
    return Print("%hu ", value);
}

bool TextFileDataStream::write(const short& value)
{
    return Print("%hd ", value);
}

bool TextFileDataStream::write(const unsigned char& value)
{
    return Print("%c ", value);
}

bool TextFileDataStream::write(const char& value)
{
    return Print("%c ", value);
}

bool TextFileDataStream::write(const bool& value)
{
    return Print("%d ", value ? 1 : 0);
}

bool TextFileDataStream::write(const void* data, unsigned size)
{
    if (!data || !Prepare(WriteOperation))
        return false;
    // No blank follows raw bytes, so the reader must ask for exactly the same size to stay in
    // step.
    const size_t written = std::fwrite(data, 1, size, file);
    if (written == size)
        return true;
    Debug::Warning(
        3, __FILE__, __LINE__, "Data::TextFileDataStream::write",
        "Less data than specified was written to the file.  Amount written: %d.  Amount specified: %d.",
        static_cast<int>(written), static_cast<int>(size));
    return Written(false);
}

bool TextFileDataStream::writeNewline()
{
    if (!Prepare(WriteOperation))
        return false;
    // The numeric scans and the word read treat a line end like a blank, so it only shapes the
    // layout for them.
    if (std::fputc('\n', file) != EOF)
        return true;
    Debug::Warning(3, __FILE__, __LINE__, "Data::TextFileDataStream::writeNewline",
                   "Failed to write a newline to the file.");
    return Written(false);
}

bool TextFileDataStream::isGood()
{
    // This can be false right after a successful read: the word read runs on over trailing blanks
    // and may meet the end of the file. The result of get, not this, tells whether a value
    // arrived.
    return file && !std::feof(file) && !std::ferror(file);
}

} // namespace Data
