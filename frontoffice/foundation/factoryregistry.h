// TFactoryRegistry: factories of one kind of product (classes by name, tasks, listings) by name.
// Subsystems fill their registries from registration functions that main() calls explicitly,
// never from static initialisers, which a static link may drop.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class Product, class... Args> class TFactoryRegistry {
public:
    using Factory = std::function<std::unique_ptr<Product>(Args...)>;

    // An empty name, a missing factory or a name already registered is a programming error.
    void Register(const std::string& name, Factory factory)
    {
        if (name.empty() || !factory) throw std::logic_error("TFactoryRegistry: empty name or factory");
        std::lock_guard lock(m_);
        if (!factories_.emplace(name, std::move(factory)).second)
            throw std::logic_error("TFactoryRegistry: " + name + " registered twice");
    }

    // A new product of that name; nullptr when no factory has the name. Names compare exactly.
    std::unique_ptr<Product> Create(std::string_view name, Args... args) const
    {
        Factory factory;
        {
            std::lock_guard lock(m_);
            const auto it = factories_.find(name);
            if (it == factories_.end()) return nullptr;
            factory = it->second;
        }
        return factory(std::forward<Args>(args)...);  // outside the lock: it may create others
    }

    bool Contains(std::string_view name) const
    {
        std::lock_guard lock(m_);
        return factories_.find(name) != factories_.end();
    }

    // Puts the factory under the name whether or not one is there and returns the one it replaced
    // (empty when the name was free); an empty factory takes the name away. For the stand-ins of
    // tests (TScopedFactory), which must not depend on what other tests registered first.
    Factory Replace(const std::string& name, Factory factory)
    {
        if (name.empty()) throw std::logic_error("TFactoryRegistry: empty name");
        std::lock_guard lock(m_);
        Factory old;
        if (const auto it = factories_.find(name); it != factories_.end()) {
            old = std::move(it->second);
            factories_.erase(it);
        }
        if (factory) factories_.emplace(name, std::move(factory));
        return old;
    }

    // Registered names in ascending order.
    std::vector<std::string> Names() const
    {
        std::lock_guard lock(m_);
        std::vector<std::string> names;
        for (const auto& entry : factories_) names.push_back(entry.first);
        return names;
    }

private:
    mutable std::mutex m_;
    std::map<std::string, Factory, std::less<>> factories_;
};

// The subsystems' registration functions, run in order once at program start.
using TRegistration = void (*)();
template <class List> void RunRegistrations(const List& registrations)
{
    for (TRegistration registration : registrations) registration();
}

// A factory put under a name for the life of this object; the name's previous factory (or none)
// is put back afterwards.
template <class Registry> class TScopedFactory {
public:
    TScopedFactory(Registry& registry, std::string name, typename Registry::Factory factory)
        : registry_(registry), name_(std::move(name)), old_(registry_.Replace(name_, std::move(factory)))
    {}
    ~TScopedFactory() { registry_.Replace(name_, std::move(old_)); }
    TScopedFactory(const TScopedFactory&) = delete;
    TScopedFactory& operator=(const TScopedFactory&) = delete;

private:
    Registry& registry_;
    std::string name_;
    typename Registry::Factory old_;
};
