/*
 * Keeps the ownership tree of components and the two-way free-notification links between them. The
 * constructor hands a new component to its owner's insertComponent, and the destructor takes it
 * back out through removeComponent; both report the change to the owner through Notification. The
 * destructor works in a fixed order: it tells every linked component first, then deletes its owned
 * components, and only then leaves its owner.
 */
#include "framework/Component.h"

#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "text/Cp1252.h"

#include <algorithm>

namespace {

// Only ASCII letters count as letters here, so a name with an accented CP1252 letter fails even
// though FindComponent folds case by CP1252.
bool isIdentifier(std::string_view name)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name[0]))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

} // namespace

TComponent::TComponent(TComponent *owner)
{
    // The owner's Notification(opInsert) runs while this object is still only a TComponent, so an
    // override there cannot yet see the derived part.
    if (owner)
        owner->insertComponent(this);
}

TComponent::~TComponent()
{
    // Set before anything is torn down, so the Notification handlers reached below can ask
    // Destroying() of this object.
    FDestroying = true;
    // Those that asked are told first, while this object's list of owned
    // components is still whole.
    while (!FFreeNotifies.empty()) {
        // The link is dropped on both sides before other hears of it, so the loop shrinks to empty
        // and other keeps no entry pointing at this object.
        TComponent *other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        std::erase(other->FFreeNotifies, this);
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->removeComponent(this);
}

void TComponent::DestroyComponents()
{
    // Each delete runs the child's destructor, whose removeComponent pops it from FComponents, so
    // the list shrinks until it is empty.
    while (!FComponents.empty())
        delete FComponents.back(); // removes itself from the list
}

void TComponent::SetName(std::string_view name)
{
    if (name == FName)
        return;
    if (!name.empty() && !isIdentifier(name))
        throw Exception(FormatMessage(Messages().invalidComponentName, {name}));
    // Uniqueness is checked only among siblings, with letter case folded; renaming "Table1" to
    // "TABLE1" passes because FindComponent returns this same object.
    if (!name.empty() && FOwner) {
        TComponent *same = FOwner->FindComponent(name);
        if (same && same != this)
            throw Exception(FormatMessage(Messages().duplicateComponentName, {name}));
    }
    FName = name;
}

TComponent *TComponent::FindComponent(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent *component : FComponents)
        if (cp1252::equalFolded(component->FName, name))
            return component;
    return nullptr;
}

void TComponent::FreeNotification(TComponent *component)
{
    if (!component || component == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(component);
        component->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent *component)
{
    if (!component)
        return;
    std::erase(FFreeNotifies, component);
    std::erase(component->FFreeNotifies, this);
}

void TComponent::Notification(TComponent *, TOperation) {}

void TComponent::insertComponent(TComponent *component)
{
    component->FOwner = this;
    FComponents.push_back(component);
    Notification(component, TOperation::opInsert);
}

void TComponent::removeComponent(TComponent *component)
{
    std::erase(FComponents, component);
    component->FOwner = nullptr;
    Notification(component, TOperation::opRemove);
}
