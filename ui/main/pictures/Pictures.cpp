/*
 * A function-local static runs Q_INIT_RESOURCE once, even under concurrent first calls.
 */
#include "Pictures.h"

#include <QtGlobal>

void registerMenuPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(mondrel_pictures);
        return true;
    }();
    Q_UNUSED(registered);
}
