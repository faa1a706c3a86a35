// Components: objects with an owner and a name.  An owner destroys what it
// owns, the last created first; a component destroyed on its own leaves its
// owner's list.  A component with an owner is therefore created with new and
// never deleted by anyone else but the owner or explicitly (delete).
//
// Components that keep a pointer to another component (a data source to its
// dataset, a lookup field to its lookup dataset) ask for FreeNotification, so
// that they hear of its destruction through Notification and drop the pointer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class TOperation { opInsert, opRemove };

class TComponent {
public:
    explicit TComponent(TComponent *owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return FOwner; }

    // A name is empty or an identifier (a letter or '_', then letters, digits
    // and '_'), unique among the components of the same owner without regard
    // to letter case; otherwise SetName raises Exception and keeps the old name.
    const std::string &Name() const { return FName; }
    void SetName(std::string_view name);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent *Component(int index) const { return FComponents.at(static_cast<size_t>(index)); }
    // The owned component of that name (without regard to letter case), or
    // nullptr.
    TComponent *FindComponent(std::string_view name) const;

    // Asks to be told, through Notification(component, opRemove), when
    // component is destroyed.  Either side may go first.
    void FreeNotification(TComponent *component);
    void RemoveFreeNotification(TComponent *component);

    // Destroys every owned component now, the last created first.  The
    // destructor of TComponent does this anyway, but by then a derived class
    // no longer hears of it; one that must (to drop its pointers) calls this
    // from its own destructor.
    void DestroyComponents();

    // True from the start of the destructor of TComponent on.
    bool Destroying() const { return FDestroying; }

protected:
    // An owned component was added or removed, or a component this one asked
    // FreeNotification of is being destroyed.
    virtual void Notification(TComponent *component, TOperation operation);

private:
    TComponent *FOwner = nullptr;
    std::string FName;
    std::vector<TComponent *> FComponents;
    std::vector<TComponent *> FFreeNotifies;
    bool FDestroying = false;

    void insertComponent(TComponent *component);
    void removeComponent(TComponent *component);
};
