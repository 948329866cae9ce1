// An owning pointer to a COM interface: releases the interface when it goes, is never copied,
// and hands its slot to the creating call through Out().
#pragma once

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    T** Out() { return &p_; }
    // The slot as the void** that CoCreateInstance and QueryInterface take.
    void** OutVoid() { return reinterpret_cast<void**>(&p_); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};
