// Base classes: TObject (virtual destructor, class name) and TComponent (owner, name, owned list).
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
    std::string ClassName() const;  // the dynamic class name, e.g. "TEdit"
};

// A database error raised by the class library's data layer (which this program does not use).
class ESQLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;  // frees every component it owns

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    int ComponentCount() const;
    TComponent* Components(int i) const;
    TComponent* FindComponent(const std::string& name) const;

    // The build step, run by Create<T>() once the object is complete; overrides call the base first.
    virtual void SetupComponent() {}

protected:
    void DestroyComponents();  // frees the owned components now (newest first)

private:
    void Insert(TComponent* c);
    void Remove(TComponent* c);

    TComponent* owner_ = nullptr;
    std::string name_;
    mutable std::mutex mutex_;
    std::vector<TComponent*> owned_;
};

class TControl;
// Runs fn on the main thread and waits (at once when called there); see tapplication.h.
void RunOnMainThread(const std::function<void()>& fn);

// Two-phase creation: construct, then run the virtual set-up. The owner (first argument, may be
// null) frees the object; with no owner the caller frees it (use CreateUnique). Controls are
// always built on the main thread, also when a worker asks for one.
template <class T, class... Args> T* Create(Args&&... args)
{
    T* obj = nullptr;
    auto make = [&] {
        obj = new T(std::forward<Args>(args)...);
        obj->SetupComponent();
    };
    if constexpr (std::is_base_of_v<TControl, T>) RunOnMainThread(make);
    else make();
    return obj;
}

template <class T, class... Args> std::unique_ptr<T> CreateUnique(Args&&... args)
{
    return std::unique_ptr<T>(Create<T>(std::forward<Args>(args)...));
}

// Stored forms are not used: registering classes for them does nothing.
template <class... T> void RegisterClasses() {}
