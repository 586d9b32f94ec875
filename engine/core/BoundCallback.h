// BoundCallback: a callback identified by its receiver and its method (or an explicit key), the
// one listener identity of the message bus and of button clicks.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

template <class... Params> class BoundCallback
{
public:
    using Handler = std::function<void(Params...)>;

    BoundCallback() = default;

    // A member function of a receiver. Two callbacks built from the same receiver and the same
    // method are the same listener: adding it twice keeps one, and a freshly built one removes an
    // earlier registration.
    template <class R, class C> static BoundCallback Of(R* receiver, void (C::*method)(Params...))
    {
        static_assert(std::is_base_of_v<C, R>, "the method must belong to the receiver's class");
        C* target = receiver;
        BoundCallback cb = Identified(target, method);
        cb.handler = std::make_shared<const Handler>([target, method](Params... args)
                                                     { (target->*method)(std::forward<Params>(args)...); });
        return cb;
    }

    template <class R, class C> static BoundCallback Of(const R* receiver, void (C::*method)(Params...) const)
    {
        static_assert(std::is_base_of_v<C, R>, "the method must belong to the receiver's class");
        const C* target = receiver;
        BoundCallback cb = Identified(target, method);
        cb.handler = std::make_shared<const Handler>([target, method](Params... args)
                                                     { (target->*method)(std::forward<Params>(args)...); });
        return cb;
    }

    // Any callable, named by an explicit receiver and key (a lambda has no identity of its own).
    static BoundCallback Of(const void* receiver, std::string key, Handler handler)
    {
        BoundCallback cb;
        cb.receiver = receiver;
        cb.methodType = &typeid(void);
        cb.key = std::move(key);
        cb.handler = std::make_shared<const Handler>(std::move(handler));
        return cb;
    }

    // Same receiver and same method (or key): the identity listener lists are kept unique by.
    bool operator==(const BoundCallback& other) const
    {
        return receiver == other.receiver && SameType(other) && method == other.method && key == other.key;
    }

    // The handler is kept alive for the length of the call, so that a handler may unregister
    // itself (destroying the list entry it was called through) while it runs.
    void operator()(Params... args) const
    {
        std::shared_ptr<const Handler> keep = handler;
        if (keep && *keep)
        {
            (*keep)(std::forward<Params>(args)...);
        }
    }

    explicit operator bool() const { return handler && *handler; }
    const void* Receiver() const { return receiver; }

private:
    // Large enough for a member-function pointer under every common ABI (two words on Itanium).
    static constexpr std::size_t MethodBytes = 4 * sizeof(void*);

    template <class C, class M> static BoundCallback Identified(const C* target, M method)
    {
        static_assert(sizeof(M) <= MethodBytes, "member-function pointer larger than expected");
        BoundCallback cb;
        cb.receiver = static_cast<const void*>(target);
        cb.methodType = &typeid(M);
        std::memcpy(cb.method.data(), &method, sizeof(M));
        return cb;
    }

    bool SameType(const BoundCallback& other) const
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
