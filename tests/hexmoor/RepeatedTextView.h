#pragma once
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

// A read-only text of gigabytes that costs a megabyte: `count` copies of one character, then a
// short tail and a zero byte. Every megabyte of the view maps the same megabyte of memory; only
// the page the tail is written into is copied.
class RepeatedTextView
{
public:
    RepeatedTextView(char repeated, size_t count, std::string_view tail) : length(count + tail.size())
    {
        const int file = memfd_create("repeated-text", 0);
        if (file < 0 || ftruncate(file, Piece) != 0)
            throw std::runtime_error("no memory file for a repeated text");
        void* piece = mmap(nullptr, Piece, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (piece == MAP_FAILED)
            throw std::runtime_error("could not map a repeated text's piece");
        std::memset(piece, repeated, Piece);
        munmap(piece, Piece);
        mapped = (length + 1 + Piece - 1) / Piece * Piece;
        void* range = mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED)
            throw std::runtime_error("no address range for a repeated text");
        view = static_cast<char*>(range);
        for (size_t at = 0; at < mapped; at += Piece)
        {
            // The pieces the tail lies in may be written to: their written pages are copied.
            const int access = at + Piece > count ? PROT_READ | PROT_WRITE : PROT_READ;
            if (mmap(view + at, Piece, access, MAP_PRIVATE | MAP_FIXED, file, 0) == MAP_FAILED)
                throw std::runtime_error("could not map a repeated text");
        }
        close(file);
        std::memcpy(view + count, tail.data(), tail.size());
        view[length] = '\0';
    }
    ~RepeatedTextView() { munmap(view, mapped); }
    RepeatedTextView(const RepeatedTextView&) = delete;
    RepeatedTextView& operator=(const RepeatedTextView&) = delete;

    const char* c_str() const { return view; }
    size_t size() const { return length; }

private:
    static constexpr size_t Piece = 1 << 20;

    size_t length;
    size_t mapped = 0;
    char* view = nullptr;
};
