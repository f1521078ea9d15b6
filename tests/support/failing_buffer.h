// A stream buffer that gives its text and then fails as a device does,
// with errno set: for the read errors a disk can give.
#pragma once

#include <cerrno>
#include <ios>
#include <streambuf>
#include <string>
#include <utility>

class FailingBuffer : public std::streambuf {
  public:
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    int_type underflow() override {
        errno = EIO;
        throw std::ios_base::failure("device error");
    }

  private:
    std::string text_;
};
