#pragma once
// One finger. Locations are in design (GL) coordinates, origin bottom left;
// the view location is in window pixels, origin top left.

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, Point location, Point viewLocation)
        : id_(id), location_(location), previous_(location), start_(location), view_(viewLocation),
          previousView_(viewLocation) {}

    int getID() const { return id_; }
    Point getLocation() const { return location_; }
    Point getPreviousLocation() const { return previous_; }
    Point getStartLocation() const { return start_; }
    Point getLocationInView() const { return view_; }
    Point getPreviousLocationInView() const { return previousView_; }
    Point getDelta() const { return location_ - previous_; }

    void moveTo(Point location, Point viewLocation) {
        previous_ = location_;
        previousView_ = view_;
        location_ = location;
        view_ = viewLocation;
    }

private:
    int id_;
    Point location_, previous_, start_, view_, previousView_;
};

}  // namespace engine
