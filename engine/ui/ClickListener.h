// ClickListener: one click callback, identified by its receiver and its method (or an explicit key).
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

class ClickListener
{
public:
    using Handler = std::function<void()>;

    ClickListener() = default;

    // A member function of a receiver. Two listeners built from the same receiver and method are the
    // same listener: adding it twice keeps one, and a freshly built one removes an earlier one.
    template <class R, class C> static ClickListener Of(R* receiver, void (C::*method)())
    {
        static_assert(std::is_base_of_v<C, R>, "the method must belong to the receiver's class");
        C* target = receiver;
        ClickListener listener = Identified(target, method);
        listener.handler = std::make_shared<const Handler>([target, method] { (target->*method)(); });
        return listener;
    }

    // Any callable, named by an explicit receiver and key (a lambda has no identity of its own).
    static ClickListener Of(const void* receiver, std::string key, Handler handler)
    {
        ClickListener listener;
        listener.receiver = receiver;
        listener.methodType = &typeid(void);
        listener.key = std::move(key);
        listener.handler = std::make_shared<const Handler>(std::move(handler));
        return listener;
    }

    bool operator==(const ClickListener& other) const
    {
        return receiver == other.receiver && SameType(other) && method == other.method && key == other.key;
    }

    // The handler stays alive for the call, so that it may remove itself while it runs.
    void operator()() const
    {
        std::shared_ptr<const Handler> keep = handler;
        if (keep && *keep)
        {
            (*keep)();
        }
    }

    explicit operator bool() const { return handler && *handler; }
    const void* Receiver() const { return receiver; }

private:
    static constexpr std::size_t MethodBytes = 4 * sizeof(void*);

    template <class C, class M> static ClickListener Identified(const C* target, M method)
    {
        static_assert(sizeof(M) <= MethodBytes, "member-function pointer larger than expected");
        ClickListener listener;
        listener.receiver = static_cast<const void*>(target);
        listener.methodType = &typeid(M);
        std::memcpy(listener.method.data(), &method, sizeof(M));
        return listener;
    }

    bool SameType(const ClickListener& other) const
    {
        if (methodType == other.methodType)
        {
            return true;
        }
        return methodType && other.methodType && *methodType == *other.methodType;
    }

    const void* receiver = nullptr;
    const std::type_info* methodType = nullptr;
    std::array<unsigned char, MethodBytes> method{};
    std::string key;
    std::shared_ptr<const Handler> handler;
};
