#pragma once
// Catalogue ids of the two machines the tests are written against: the UNO (one extruder,
// 140 x 140 mm plate) and the Mondrel 57 (two extruders).
constexpr int kUno = 9;
constexpr int kMondrel57 = 12;
