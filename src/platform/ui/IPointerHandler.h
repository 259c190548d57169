#pragma once
// What an interface component implements to receive pointers. The pointer goes down on the top
// graphic that takes pointers; the press goes to the nearest component on that object or above
// it that takes presses, the drag to the nearest one that takes drags. Once a pointer moves past
// the drag threshold a drag starts, and a press held by another component ends without a click.
// A click is a release over the component that took the press.
#include "platform/ui/PointerEventData.h"

namespace platform::ui {

/// The events a handler takes.
enum PointerEventKinds : unsigned {
    kPointerPress = 1,  ///< down, up, click, enter and exit of a held pointer
    kPointerDrag = 2,   ///< begin drag, drag, end drag
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;

    /// A mask of PointerEventKinds.
    virtual unsigned PointerEvents() const { return kPointerPress | kPointerDrag; }
    /// True: a drag starts as soon as the pointer goes down (sliders), with no threshold.
    virtual bool DragsImmediately() const { return false; }

    virtual void OnPointerDown(const PointerEventData&) {}
    /// The pressed pointer was released, or its press was taken by a drag (then no click follows).
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    /// A held pointer came back over / left the component it pressed.
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    /// A pointer went down over this drag handler; a drag may follow.
    virtual void OnDragPending(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace platform::ui
