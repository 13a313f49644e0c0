#pragma once
// The compiled-in button pictures (":/menu-<name>" and its state variants).

// Registers the pictures with the resource system; the first call does it, later calls do nothing.
// A static library's resources are dropped by the linker unless someone calls this, so every class
// that loads these pictures calls it before it does.
void registerMenuPictures();
