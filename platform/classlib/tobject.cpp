// TObject and TComponent.
#include "platform/classlib/tobject.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

// Derives class names from run-time type information and maintains the tree of owned components. A
// component enters its owner's list in its constructor and leaves it in its destructor, so
// deleting one also frees its whole subtree. Each list has its own mutex, held just for the list
// operation, not for later use of a returned pointer.
std::string TObject::ClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && plain) ? plain : mangled;
    std::free(plain);
    if (auto p = name.rfind("::"); p != std::string::npos) name.erase(0, p + 2);
    return name;
}

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_) owner_->Insert(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) owner_->Remove(this);
}

void TComponent::DestroyComponents()
{
    // The lock must end before the delete, because the child's destructor calls Remove here and
    // takes the same mutex. Rereading the back each round also copes with a child that frees its
    // siblings.
    for (;;) {
        TComponent* last = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (owned_.empty()) return;
            last = owned_.back();
        }
        delete last;  // removes itself from owned_
    }
}

int TComponent::ComponentCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(owned_.size());
}

TComponent* TComponent::Components(int i) const
{
    std::lock_guard lock(mutex_);
    return (i >= 0 && i < static_cast<int>(owned_.size())) ? owned_[i] : nullptr;
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    for (TComponent* c : owned_)
        if (c->Name() == name) return c;
    return nullptr;
}

void TComponent::Insert(TComponent* c)
{
    std::lock_guard lock(mutex_);
    owned_.push_back(c);
}

void TComponent::Remove(TComponent* c)
{
    std::lock_guard lock(mutex_);
    owned_.erase(std::remove(owned_.begin(), owned_.end(), c), owned_.end());
}
