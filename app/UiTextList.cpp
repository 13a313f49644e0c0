// Generated from the text list by a one-off conversion; edit the list, not single rows by hand.
#include "UiTextList.h"

#include <QtGlobal>

namespace {

// Ids 0 to 2 are symbols made from UTF-8 literals elsewhere; their rows stay empty.
const UiTextSource kTexts[kTextCount] = {
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"url", QT_TRANSLATE_NOOP("url", "<a href=\"http://www.tornvale.com\">www.tornvale.com")},  // 3
    {"def", QT_TRANSLATE_NOOP("def", "About Mondrel")},  // 4
    {"def", QT_TRANSLATE_NOOP("def", "Mondrel")},  // 5
    {"def", QT_TRANSLATE_NOOP("def", "Connect Machine")},  // 6
    {"def", QT_TRANSLATE_NOOP("def", "Check for Updates")},  // 7
    {"def", QT_TRANSLATE_NOOP("def", "Control Panel")},  // 8
    {"def", QT_TRANSLATE_NOOP("def", "Set Cut Plane")},  // 9
    {"def", QT_TRANSLATE_NOOP("def", "Error")},  // 10
    {"def", QT_TRANSLATE_NOOP("def", "Weight Estimation")},  // 11
    {"def", QT_TRANSLATE_NOOP("def", "Set Extruder")},  // 12
    {"def", QT_TRANSLATE_NOOP("def", "Convert image to stl")},  // 13
    {"def", QT_TRANSLATE_NOOP("def", "Information")},  // 14
    {"def", QT_TRANSLATE_NOOP("def", "Machine Information")},  // 15
    {"def", QT_TRANSLATE_NOOP("def", "Set Position")},  // 16
    {"def", QT_TRANSLATE_NOOP("def", "On Board Preferences")},  // 17
    {"def", QT_TRANSLATE_NOOP("def", "Pause At Heights")},  // 18
    {"def", QT_TRANSLATE_NOOP("def", "Preferences")},  // 19
    {"def", QT_TRANSLATE_NOOP("def", "Reset Motherboard Completely")},  // 20
    {"def", QT_TRANSLATE_NOOP("def", "Set Rotation")},  // 21
    {"def", QT_TRANSLATE_NOOP("def", "Save New Profile")},  // 22
    {"def", QT_TRANSLATE_NOOP("def", "Set Dimensions")},  // 23
    {"def", QT_TRANSLATE_NOOP("def", "Select a file for loading")},  // 24
    {"def", QT_TRANSLATE_NOOP("def", "Select type of Machine")},  // 25
    {"def", QT_TRANSLATE_NOOP("def", "Select a path for saving file")},  // 26
    {"def", QT_TRANSLATE_NOOP("def", "Reset Temperature At Heights")},  // 27
    {"def", QT_TRANSLATE_NOOP("def", "Print")},  // 28
    {"def", QT_TRANSLATE_NOOP("def", "Print (Expert Mode)")},  // 29
    {"def", QT_TRANSLATE_NOOP("def", "Slice Parameters")},  // 30
    {"def", QT_TRANSLATE_NOOP("def", "Supports Options")},  // 31
    {"def", QT_TRANSLATE_NOOP("def", "Feedback")},  // 32
    {"def", QT_TRANSLATE_NOOP("def", "Update Firmware")},  // 33
    {"def", QT_TRANSLATE_NOOP("def", "Set View")},  // 34
    {"def", QT_TRANSLATE_NOOP("def", "Warning")},  // 35
    {"def", QT_TRANSLATE_NOOP("def", "&File")},  // 36
    {"def", QT_TRANSLATE_NOOP("def", "&Edit")},  // 37
    {"def", QT_TRANSLATE_NOOP("def", "&Print")},  // 38
    {"def", QT_TRANSLATE_NOOP("def", "&View")},  // 39
    {"def", QT_TRANSLATE_NOOP("def", "&Tools")},  // 40
    {"def", QT_TRANSLATE_NOOP("def", "&Help")},  // 41
    {"def", QT_TRANSLATE_NOOP("def", "New Project")},  // 42
    {"def", QT_TRANSLATE_NOOP("def", "Save Project")},  // 43
    {"def", QT_TRANSLATE_NOOP("def", "Load File...")},  // 44
    {"def", QT_TRANSLATE_NOOP("def", "Save As...")},  // 45
    {"def", QT_TRANSLATE_NOOP("def", "Examples")},  // 46
    {"def", QT_TRANSLATE_NOOP("def", "Recent Files")},  // 47
    {"def", QT_TRANSLATE_NOOP("def", "Clear recent files")},  // 48
    {"def", QT_TRANSLATE_NOOP("def", "Clear recent connections")},  // 49
    {"def", QT_TRANSLATE_NOOP("def", "Quit")},  // 50
    {"def", QT_TRANSLATE_NOOP("def", "Undo")},  // 51
    {"def", QT_TRANSLATE_NOOP("def", "Redo")},  // 52
    {"def", QT_TRANSLATE_NOOP("def", "Empty Undo-Stack")},  // 53
    {"def", QT_TRANSLATE_NOOP("def", "Select All")},  // 54
    {"def", QT_TRANSLATE_NOOP("def", "Duplicate")},  // 55
    {"def", QT_TRANSLATE_NOOP("def", "Delete")},  // 56
    {"def", QT_TRANSLATE_NOOP("def", "Auto Layout All")},  // 57
    {"def", QT_TRANSLATE_NOOP("def", "Mirror Models")},  // 58
    {"def", QT_TRANSLATE_NOOP("def", "Mirror X")},  // 59
    {"def", QT_TRANSLATE_NOOP("def", "Mirror Y")},  // 60
    {"def", QT_TRANSLATE_NOOP("def", "Mirror Z")},  // 61
    {"def", QT_TRANSLATE_NOOP("def", "Repair Models")},  // 62
    {"def", QT_TRANSLATE_NOOP("def", "Supports")},  // 63
    {"def", QT_TRANSLATE_NOOP("def", "Disconnect")},  // 64
    {"def", QT_TRANSLATE_NOOP("def", "Recent Connections")},  // 65
    {"def", QT_TRANSLATE_NOOP("def", "Print")},  // 66
    {"def", QT_TRANSLATE_NOOP("def", "Machine Type")},  // 67
    {"def", QT_TRANSLATE_NOOP("def", "Perspective")},  // 68
    {"def", QT_TRANSLATE_NOOP("def", "Orthographic")},  // 69
    {"def", QT_TRANSLATE_NOOP("def", "Home View")},  // 70
    {"def", QT_TRANSLATE_NOOP("def", "Top View")},  // 71
    {"def", QT_TRANSLATE_NOOP("def", "Bottom View")},  // 72
    {"def", QT_TRANSLATE_NOOP("def", "Left View")},  // 73
    {"def", QT_TRANSLATE_NOOP("def", "Right View")},  // 74
    {"def", QT_TRANSLATE_NOOP("def", "Front View")},  // 75
    {"def", QT_TRANSLATE_NOOP("def", "Back View")},  // 76
    {"def", QT_TRANSLATE_NOOP("def", "Show Model Outline")},  // 77
    {"def", QT_TRANSLATE_NOOP("def", "Show Model Slice Outline")},  // 78
    {"def", QT_TRANSLATE_NOOP("def", "Show Steep Overhang")},  // 79
    {"def", QT_TRANSLATE_NOOP("def", "Enable/Disable")},  // 80
    {"def", QT_TRANSLATE_NOOP("def", "Set Overhang Threshold")},  // 81
    {"def", QT_TRANSLATE_NOOP("def", "Help Contents")},  // 82
    {"def", QT_TRANSLATE_NOOP("def", "First Run Wizard")},  // 83
    {"def", QT_TRANSLATE_NOOP("def", "Model Sharing")},  // 84
    {"def", QT_TRANSLATE_NOOP("def", "&Homing")},  // 85
    {"def", QT_TRANSLATE_NOOP("def", "Homing All")},  // 86
    {"def", QT_TRANSLATE_NOOP("def", "Homing X")},  // 87
    {"def", QT_TRANSLATE_NOOP("def", "Homing Y")},  // 88
    {"def", QT_TRANSLATE_NOOP("def", "Homing Z")},  // 89
    {"def", QT_TRANSLATE_NOOP("def", "Load")},  // 90
    {"def", QT_TRANSLATE_NOOP("def", "View")},  // 91
    {"def", QT_TRANSLATE_NOOP("def", "Move")},  // 92
    {"def", QT_TRANSLATE_NOOP("def", "Rotate")},  // 93
    {"def", QT_TRANSLATE_NOOP("def", "Scale")},  // 94
    {"def", QT_TRANSLATE_NOOP("def", "Cut")},  // 95
    {"def", QT_TRANSLATE_NOOP("def", "Extruder")},  // 96
    {"def", QT_TRANSLATE_NOOP("def", "Reset")},  // 97
    {"def", QT_TRANSLATE_NOOP("def", "On Platform")},  // 98
    {"def", QT_TRANSLATE_NOOP("def", "Center")},  // 99
    {"def", QT_TRANSLATE_NOOP("def", "Inches->mm")},  // 100
    {"def", QT_TRANSLATE_NOOP("def", "mm->Inches")},  // 101
    {"def", QT_TRANSLATE_NOOP("def", "Maximun")},  // 102
    {"def", QT_TRANSLATE_NOOP("def", "Start Cut")},  // 103
    {"def", QT_TRANSLATE_NOOP("def", "Use Right Extruder")},  // 104
    {"def", QT_TRANSLATE_NOOP("def", "Use Left Extruder")},  // 105
    {"def", QT_TRANSLATE_NOOP("def", "Use Dual Extruder (Duplicate)")},  // 106
    {"def", QT_TRANSLATE_NOOP("def", "Use Dual Extruder (Mirror)")},  // 107
    {"def", QT_TRANSLATE_NOOP("def", "Abort")},  // 108
    {"def", QT_TRANSLATE_NOOP("def", "Back")},  // 109
    {"gcode", QT_TRANSLATE_NOOP("gcode", "Print")},  // 110
    {"def", QT_TRANSLATE_NOOP("def", "Add")},  // 111
    {"def", QT_TRANSLATE_NOOP("def", "Delete")},  // 112
    {"def", QT_TRANSLATE_NOOP("def", "Model Select")},  // 113
    {"def", QT_TRANSLATE_NOOP("def", "Supports Options")},  // 114
    {"def", QT_TRANSLATE_NOOP("def", "Auto Supports")},  // 115
    {"def", QT_TRANSLATE_NOOP("def", "Clear Supports")},  // 116
    {"def", QT_TRANSLATE_NOOP("def", "Add/Delete")},  // 117
    {"def", QT_TRANSLATE_NOOP("def", "Done")},  // 118
    {"def", QT_TRANSLATE_NOOP("def", "Stop")},  // 119
    {"def", QT_TRANSLATE_NOOP("def", "Center X")},  // 120
    {"def", QT_TRANSLATE_NOOP("def", "Center Y")},  // 121
    {"def", QT_TRANSLATE_NOOP("def", "Center Z")},  // 122
    {"def", QT_TRANSLATE_NOOP("def", "Make current position zero")},  // 123
    {"def", QT_TRANSLATE_NOOP("def", "LED Color")},  // 124
    {"def", QT_TRANSLATE_NOOP("def", "Turn on")},  // 125
    {"def", QT_TRANSLATE_NOOP("def", "Turn off")},  // 126
    {"def", QT_TRANSLATE_NOOP("def", "Turn on LED")},  // 127
    {"def", QT_TRANSLATE_NOOP("def", "Turn off LED")},  // 128
    {"motor", QT_TRANSLATE_NOOP("motor", "Enable")},  // 129
    {"motor", QT_TRANSLATE_NOOP("motor", "Disable")},  // 130
    {"roll", QT_TRANSLATE_NOOP("roll", "Forward")},  // 131
    {"roll", QT_TRANSLATE_NOOP("roll", "Reverse")},  // 132
    {"def", QT_TRANSLATE_NOOP("def", "Apply")},  // 133
    {"def", QT_TRANSLATE_NOOP("def", "Repair model")},  // 134
    {"def", QT_TRANSLATE_NOOP("def", "Delete model")},  // 135
    {"def", QT_TRANSLATE_NOOP("def", "Ignore")},  // 136
    {"def", QT_TRANSLATE_NOOP("def", "Save As New")},  // 137
    {"def", QT_TRANSLATE_NOOP("def", "Remove")},  // 138
    {"def", QT_TRANSLATE_NOOP("def", "Edit Variable Layer Height")},  // 139
    {"def", QT_TRANSLATE_NOOP("def", "Adapt")},  // 140
    {"def", QT_TRANSLATE_NOOP("def", "Save Configuration")},  // 141
    {"def", QT_TRANSLATE_NOOP("def", "Cancel")},  // 142
    {"def", QT_TRANSLATE_NOOP("def", "Connect")},  // 143
    {"def", QT_TRANSLATE_NOOP("def", "Continue")},  // 144
    {"def", QT_TRANSLATE_NOOP("def", "More Options >>")},  // 145
    {"def", QT_TRANSLATE_NOOP("def", "OK")},  // 146
    {"def", QT_TRANSLATE_NOOP("def", "Rescan")},  // 147
    {"def", QT_TRANSLATE_NOOP("def", "Restore Defaults")},  // 148
    {"def", QT_TRANSLATE_NOOP("def", "Edit")},  // 149
    {"def", QT_TRANSLATE_NOOP("def", "Add Raft")},  // 150
    {"def", QT_TRANSLATE_NOOP("def", "Add Brim")},  // 151
    {"def", QT_TRANSLATE_NOOP("def", "Skip This Version")},  // 152
    {"def", QT_TRANSLATE_NOOP("def", "Submit")},  // 153
    {"cut", QT_TRANSLATE_NOOP("cut", "Direction")},  // 154
    {"def", QT_TRANSLATE_NOOP("def", "Draw With Mouse")},  // 155
    {"def", QT_TRANSLATE_NOOP("def", "Plane X")},  // 156
    {"def", QT_TRANSLATE_NOOP("def", "Plane Y")},  // 157
    {"def", QT_TRANSLATE_NOOP("def", "Plane Z")},  // 158
    {"cut", QT_TRANSLATE_NOOP("cut", "Position")},  // 159
    {"def", QT_TRANSLATE_NOOP("def", "Keep parts in place")},  // 160
    {"def", QT_TRANSLATE_NOOP("def", "Estimated Print Time")},  // 161
    {"def", QT_TRANSLATE_NOOP("def", "Estimated Material")},  // 162
    {"def", QT_TRANSLATE_NOOP("def", "Estimated Material Right")},  // 163
    {"def", QT_TRANSLATE_NOOP("def", "Estimated Material Left")},  // 164
    {"def", QT_TRANSLATE_NOOP("def", "Hours")},  // 165
    {"def", QT_TRANSLATE_NOOP("def", "Minutes")},  // 166
    {"def", QT_TRANSLATE_NOOP("def", "Meters")},  // 167
    {"def", QT_TRANSLATE_NOOP("def", "Millilitre")},  // 168
    {"def", QT_TRANSLATE_NOOP("def", "Machine Status")},  // 169
    {"def", QT_TRANSLATE_NOOP("def", "Ready")},  // 170
    {"def", QT_TRANSLATE_NOOP("def", "Busy")},  // 171
    {"def", QT_TRANSLATE_NOOP("def", "Error")},  // 172
    {"def", QT_TRANSLATE_NOOP("def", "Preheat")},  // 173
    {"def", QT_TRANSLATE_NOOP("def", "Printing")},  // 174
    {"def", QT_TRANSLATE_NOOP("def", "Paused")},  // 175
    {"def", QT_TRANSLATE_NOOP("def", "Homing")},  // 176
    {"temp", QT_TRANSLATE_NOOP("temp", "Extruder")},  // 177
    {"temp", QT_TRANSLATE_NOOP("temp", "Right Extruder")},  // 178
    {"temp", QT_TRANSLATE_NOOP("temp", "Left Extruder")},  // 179
    {"temp", QT_TRANSLATE_NOOP("temp", "Platform")},  // 180
    {"def", QT_TRANSLATE_NOOP("def", "Print Progress")},  // 181
    {"def", QT_TRANSLATE_NOOP("def", "Print Controls")},  // 182
    {"def", QT_TRANSLATE_NOOP("def", "Pause")},  // 183
    {"def", QT_TRANSLATE_NOOP("def", "Continue")},  // 184
    {"def", QT_TRANSLATE_NOOP("def", "Abort")},  // 185
    {"def", QT_TRANSLATE_NOOP("def", "Converting image to stl...")},  // 186
    {"def", QT_TRANSLATE_NOOP("def", "Cutting model...")},  // 187
    {"def", QT_TRANSLATE_NOOP("def", "Generating support structures...")},  // 188
    {"def", QT_TRANSLATE_NOOP("def", "Loading file")},  // 189
    {"def", QT_TRANSLATE_NOOP("def", "Clearing motherboard...")},  // 190
    {"def", QT_TRANSLATE_NOOP("def", "Saving file")},  // 191
    {"def", QT_TRANSLATE_NOOP("def", "Streaming printing file...")},  // 192
    {"def", QT_TRANSLATE_NOOP("def", "Sending firmware...")},  // 193
    {"def", QT_TRANSLATE_NOOP("def", "Slicing model...")},  // 194
    {"def", QT_TRANSLATE_NOOP("def", "Repairing model...")},  // 195
    {"def", QT_TRANSLATE_NOOP("def", "Connect Mode")},  // 196
    {"def", QT_TRANSLATE_NOOP("def", "Select Machine")},  // 197
    {"def", QT_TRANSLATE_NOOP("def", "Select Serial")},  // 198
    {"def", QT_TRANSLATE_NOOP("def", "IP Address (port)")},  // 199
    {"def", QT_TRANSLATE_NOOP("def", "Ethernet")},  // 200
    {"def", QT_TRANSLATE_NOOP("def", "I want to")},  // 201
    {"def", QT_TRANSLATE_NOOP("def", "Preview")},  // 202
    {"def", QT_TRANSLATE_NOOP("def", "Print When Slice Done")},  // 203
    {"def", QT_TRANSLATE_NOOP("def", "Machine Type")},  // 204
    {"def", QT_TRANSLATE_NOOP("def", "Material Type")},  // 205
    {"def", QT_TRANSLATE_NOOP("def", "Material Right")},  // 206
    {"def", QT_TRANSLATE_NOOP("def", "Material Left")},  // 207
    {"def", QT_TRANSLATE_NOOP("def", "Supports")},  // 208
    {"def", QT_TRANSLATE_NOOP("def", "Enable")},  // 209
    {"def", QT_TRANSLATE_NOOP("def", "Disable")},  // 210
    {"def", QT_TRANSLATE_NOOP("def", "Extruder")},  // 211
    {"def", QT_TRANSLATE_NOOP("def", "Right Extruder")},  // 212
    {"def", QT_TRANSLATE_NOOP("def", "Left Extruder")},  // 213
    {"def", QT_TRANSLATE_NOOP("def", "Resolution")},  // 214
    {"quality", QT_TRANSLATE_NOOP("quality", "Low (Faster)")},  // 215
    {"quality", QT_TRANSLATE_NOOP("quality", "Standard")},  // 216
    {"quality", QT_TRANSLATE_NOOP("quality", "High (Slower)")},  // 217
    {"quality", QT_TRANSLATE_NOOP("quality", "Hyper")},  // 218
    {"def", QT_TRANSLATE_NOOP("def", "Raft")},  // 219
    {"def", QT_TRANSLATE_NOOP("def", "Wall")},  // 220
    {"def", QT_TRANSLATE_NOOP("def", "Brim")},  // 221
    {"tab", QT_TRANSLATE_NOOP("tab", "Layers")},  // 222
    {"def", QT_TRANSLATE_NOOP("def", "Layer Height Mode")},  // 223
    {"def", QT_TRANSLATE_NOOP("def", "Fixed Layer Height")},  // 224
    {"def", QT_TRANSLATE_NOOP("def", "Variable Layer Height")},  // 225
    {"def", QT_TRANSLATE_NOOP("def", "Layer Height")},  // 226
    {"def", QT_TRANSLATE_NOOP("def", "First Layer Height")},  // 227
    {"def", QT_TRANSLATE_NOOP("def", "Shells")},  // 228
    {"def", QT_TRANSLATE_NOOP("def", "Perimeter Shells")},  // 229
    {"def", QT_TRANSLATE_NOOP("def", "Top Solid Layers")},  // 230
    {"def", QT_TRANSLATE_NOOP("def", "Bottom Solid Layers")},  // 231
    {"def", QT_TRANSLATE_NOOP("def", "Infill")},  // 232
    {"def", QT_TRANSLATE_NOOP("def", "Fill Density")},  // 233
    {"def", QT_TRANSLATE_NOOP("def", "Fill Pattern")},  // 234
    {"def", QT_TRANSLATE_NOOP("def", "Combine Infill")},  // 235
    {"def", QT_TRANSLATE_NOOP("def", "Every %1 Layers")},  // 236
    {"def", QT_TRANSLATE_NOOP("def", "Line")},  // 237
    {"def", QT_TRANSLATE_NOOP("def", "Hexagon")},  // 238
    {"def", QT_TRANSLATE_NOOP("def", "Triangle")},  // 239
    {"def", QT_TRANSLATE_NOOP("def", "Speed")},  // 240
    {"def", QT_TRANSLATE_NOOP("def", "Print Speed")},  // 241
    {"def", QT_TRANSLATE_NOOP("def", "Travel Speed")},  // 242
    {"def", QT_TRANSLATE_NOOP("def", "Temperature")},  // 243
    {"def", QT_TRANSLATE_NOOP("def", "Platform")},  // 244
    {"def", QT_TRANSLATE_NOOP("def", "Others")},  // 245
    {"def", QT_TRANSLATE_NOOP("def", "Cooling Fan Controls")},  // 246
    {"def", QT_TRANSLATE_NOOP("def", "Automatch")},  // 247
    {"def", QT_TRANSLATE_NOOP("def", "Always On")},  // 248
    {"def", QT_TRANSLATE_NOOP("def", "Always Off")},  // 249
    {"def", QT_TRANSLATE_NOOP("def", "ON (when raft bottom printed)")},  // 250
    {"def", QT_TRANSLATE_NOOP("def", "ON (when to pre-set height)")},  // 251
    {"def", QT_TRANSLATE_NOOP("def", "ON (while printing raft top)")},  // 252
    {"def", QT_TRANSLATE_NOOP("def", "The Pre-set Fan On Height")},  // 253
    {"def", QT_TRANSLATE_NOOP("def", "Select Profile")},  // 254
    {"def", QT_TRANSLATE_NOOP("def", "Enter a name for the new profile")},  // 255
    {"def", QT_TRANSLATE_NOOP("def", "General")},  // 256
    {"def", QT_TRANSLATE_NOOP("def", "Perimeter")},  // 257
    {"def", QT_TRANSLATE_NOOP("def", "Advanced")},  // 258
    {"def", QT_TRANSLATE_NOOP("def", "Base Print Speed")},  // 259
    {"def", QT_TRANSLATE_NOOP("def", "Minimum Speed")},  // 260
    {"def", QT_TRANSLATE_NOOP("def", "First Layer Maximum Speed")},  // 261
    {"def", QT_TRANSLATE_NOOP("def", "First Layer Maximum Travel Speed")},  // 262
    {"def", QT_TRANSLATE_NOOP("def", "Extrusion Ratio")},  // 263
    {"def", QT_TRANSLATE_NOOP("def", "Path Width")},  // 264
    {"def", QT_TRANSLATE_NOOP("def", "Path Precision")},  // 265
    {"def", QT_TRANSLATE_NOOP("def", "Thickness")},  // 266
    {"def", QT_TRANSLATE_NOOP("def", "Shell Count")},  // 267
    {"def", QT_TRANSLATE_NOOP("def", "Maximum Path Overlap")},  // 268
    {"def", QT_TRANSLATE_NOOP("def", "Exterior Speed")},  // 269
    {"def", QT_TRANSLATE_NOOP("def", "Exterior Maximum Speed")},  // 270
    {"def", QT_TRANSLATE_NOOP("def", "Visible Interior Speed")},  // 271
    {"def", QT_TRANSLATE_NOOP("def", "Invisible Interior Speed")},  // 272
    {"def", QT_TRANSLATE_NOOP("def", "Start Points")},  // 273
    {"def", QT_TRANSLATE_NOOP("def", "closest to specific location")},  // 274
    {"def", QT_TRANSLATE_NOOP("def", "inner recess point")},  // 275
    {"def", QT_TRANSLATE_NOOP("def", "use random start points")},  // 276
    {"def", QT_TRANSLATE_NOOP("def", "Permit optimize start points")},  // 277
    {"def", QT_TRANSLATE_NOOP("def", "Start Angle")},  // 278
    {"def", QT_TRANSLATE_NOOP("def", "Cross Angle")},  // 279
    {"def", QT_TRANSLATE_NOOP("def", "Overlap Perimeter")},  // 280
    {"def", QT_TRANSLATE_NOOP("def", "Vase Mode")},  // 281
    {"def", QT_TRANSLATE_NOOP("def", "Solid Speed")},  // 282
    {"def", QT_TRANSLATE_NOOP("def", "Sparse Speed")},  // 283
    {"def", QT_TRANSLATE_NOOP("def", "Maximum Solid Combine")},  // 284
    {"def", QT_TRANSLATE_NOOP("def", "Maximum Sparse Combine")},  // 285
    {"def", QT_TRANSLATE_NOOP("def", "Combine Area Threshold")},  // 286
    {"def", QT_TRANSLATE_NOOP("def", "Layers")},  // 287
    {"def", QT_TRANSLATE_NOOP("def", "Sparse And Solid")},  // 288
    {"def", QT_TRANSLATE_NOOP("def", "Sparse Only")},  // 289
    {"def", QT_TRANSLATE_NOOP("def", "Strength Infill")},  // 290
    {"def", QT_TRANSLATE_NOOP("def", "Interval Layers")},  // 291
    {"def", QT_TRANSLATE_NOOP("def", "Solid Layers")},  // 292
    {"def", QT_TRANSLATE_NOOP("def", "Enable Support")},  // 293
    {"def", QT_TRANSLATE_NOOP("def", "Select Extruder")},  // 294
    {"def", QT_TRANSLATE_NOOP("def", "Save Up Soluble Support Filament")},  // 295
    {"def", QT_TRANSLATE_NOOP("def", "Top Interface Layers")},  // 296
    {"def", QT_TRANSLATE_NOOP("def", "Bottom Interface Layers")},  // 297
    {"def", QT_TRANSLATE_NOOP("def", "Space to Model (X/Y)")},  // 298
    {"def", QT_TRANSLATE_NOOP("def", "Lower build plate while traveling")},  // 299
    {"def", QT_TRANSLATE_NOOP("def", "Space to Model (Z)")},  // 300
    {"def", QT_TRANSLATE_NOOP("def", "Space to Raft (Z)")},  // 301
    {"def", QT_TRANSLATE_NOOP("def", "Path Space")},  // 302
    {"def", QT_TRANSLATE_NOOP("def", "Path Angle")},  // 303
    {"def", QT_TRANSLATE_NOOP("def", "Support Thickness")},  // 304
    {"def", QT_TRANSLATE_NOOP("def", "Print Outline")},  // 305
    {"def", QT_TRANSLATE_NOOP("def", "Adapt Soluble Support Filament")},  // 306
    {"def", QT_TRANSLATE_NOOP("def", "Additions")},  // 307
    {"def", QT_TRANSLATE_NOOP("def", "Enable Raft")},  // 308
    {"def", QT_TRANSLATE_NOOP("def", "Margin")},  // 309
    {"raft", QT_TRANSLATE_NOOP("raft", "Margin")},  // 310
    {"def", QT_TRANSLATE_NOOP("def", "Bottom Layer")},  // 311
    {"def", QT_TRANSLATE_NOOP("def", "Middle Layers")},  // 312
    {"count", QT_TRANSLATE_NOOP("count", "Layers")},  // 313
    {"def", QT_TRANSLATE_NOOP("def", "Top Layers")},  // 314
    {"def", QT_TRANSLATE_NOOP("def", "Pre-extrusion")},  // 315
    {"def", QT_TRANSLATE_NOOP("def", "Enable Pre-extrusion")},  // 316
    {"def", QT_TRANSLATE_NOOP("def", "Path Length")},  // 317
    {"def", QT_TRANSLATE_NOOP("def", "Enable Wall")},  // 318
    {"def", QT_TRANSLATE_NOOP("def", "Don't generate Wall inside holes")},  // 319
    {"def", QT_TRANSLATE_NOOP("def", "Enable Brim")},  // 320
    {"def", QT_TRANSLATE_NOOP("def", "Brim Layers")},  // 321
    {"def", QT_TRANSLATE_NOOP("def", "Don't generate Brim inside holes")},  // 322
    {"def", QT_TRANSLATE_NOOP("def", "Cooling")},  // 323
    {"def", QT_TRANSLATE_NOOP("def", "Stepper Motor Voltage")},  // 324
    {"def", QT_TRANSLATE_NOOP("def", "X-Axis")},  // 325
    {"def", QT_TRANSLATE_NOOP("def", "Y-Axis")},  // 326
    {"def", QT_TRANSLATE_NOOP("def", "Z-Axis")},  // 327
    {"def", QT_TRANSLATE_NOOP("def", "A-Axis")},  // 328
    {"def", QT_TRANSLATE_NOOP("def", "B-Axis")},  // 329
    {"def", QT_TRANSLATE_NOOP("def", "Cooling Fan Status")},  // 330
    {"def", QT_TRANSLATE_NOOP("def", "Back Fan Status")},  // 331
    {"def", QT_TRANSLATE_NOOP("def", "Retraction")},  // 332
    {"def", QT_TRANSLATE_NOOP("def", "Retraction Length")},  // 333
    {"def", QT_TRANSLATE_NOOP("def", "Dimensional Adjustments")},  // 334
    {"def", QT_TRANSLATE_NOOP("def", "Enable Adjustments")},  // 335
    {"def", QT_TRANSLATE_NOOP("def", "External Compensation")},  // 336
    {"def", QT_TRANSLATE_NOOP("def", "Internal Compensation")},  // 337
    {"def", QT_TRANSLATE_NOOP("def", "Decelerate/Delay For Filament Cooling")},  // 338
    {"def", QT_TRANSLATE_NOOP("def", "Deceleration Area Threshold")},  // 339
    {"def", QT_TRANSLATE_NOOP("def", "Delay Area Threshold")},  // 340
    {"def", QT_TRANSLATE_NOOP("def", "Maximum Delay Time")},  // 341
    {"def", QT_TRANSLATE_NOOP("def", "Pause Heights")},  // 342
    {"def", QT_TRANSLATE_NOOP("def", "Bridge")},  // 343
    {"def", QT_TRANSLATE_NOOP("def", "Enable Bridge")},  // 344
    {"def", QT_TRANSLATE_NOOP("def", "Bridge Area Threshold")},  // 345
    {"def", QT_TRANSLATE_NOOP("def", "Machine Name")},  // 346
    {"def", QT_TRANSLATE_NOOP("def", "Firmware Version")},  // 347
    {"def", QT_TRANSLATE_NOOP("def", "Serial Number")},  // 348
    {"def", QT_TRANSLATE_NOOP("def", "Machine Size")},  // 349
    {"def", QT_TRANSLATE_NOOP("def", "Extruder Count")},  // 350
    {"def", QT_TRANSLATE_NOOP("def", "Jog Controls")},  // 351
    {"def", QT_TRANSLATE_NOOP("def", "Jog Mode")},  // 352
    {"def", QT_TRANSLATE_NOOP("def", "Continuous Jog")},  // 353
    {"def", QT_TRANSLATE_NOOP("def", "X Right")},  // 354
    {"def", QT_TRANSLATE_NOOP("def", "X Left")},  // 355
    {"def", QT_TRANSLATE_NOOP("def", "X/Y Speed")},  // 356
    {"def", QT_TRANSLATE_NOOP("def", "Z Speed")},  // 357
    {"def", QT_TRANSLATE_NOOP("def", "Limit Switch")},  // 358
    {"def", QT_TRANSLATE_NOOP("def", "X Maximum Switch")},  // 359
    {"def", QT_TRANSLATE_NOOP("def", "Y Maximum Switch")},  // 360
    {"def", QT_TRANSLATE_NOOP("def", "Z Maximum Switch")},  // 361
    {"def", QT_TRANSLATE_NOOP("def", "Z Minimum Switch")},  // 362
    {"def", QT_TRANSLATE_NOOP("def", "Filament Detect")},  // 363
    {"def", QT_TRANSLATE_NOOP("def", "Filament Status")},  // 364
    {"def", QT_TRANSLATE_NOOP("def", "Filament Loaded")},  // 365
    {"def", QT_TRANSLATE_NOOP("def", "Filament Unoaded")},  // 366
    {"def", QT_TRANSLATE_NOOP("def", "Triggered")},  // 367
    {"def", QT_TRANSLATE_NOOP("def", "Not Triggered")},  // 368
    {"def", QT_TRANSLATE_NOOP("def", "Stepper Motor Controls")},  // 369
    {"def", QT_TRANSLATE_NOOP("def", "Servo Controls")},  // 370
    {"def", QT_TRANSLATE_NOOP("def", "Extruder Controls")},  // 371
    {"def", QT_TRANSLATE_NOOP("def", "Motor Speed (RPM)")},  // 372
    {"def", QT_TRANSLATE_NOOP("def", "Extrude Duration")},  // 373
    {"def", QT_TRANSLATE_NOOP("def", "Motor Controls")},  // 374
    {"def", QT_TRANSLATE_NOOP("def", "Temperature Controls")},  // 375
    {"temp", QT_TRANSLATE_NOOP("temp", "Extruder Current")},  // 376
    {"temp", QT_TRANSLATE_NOOP("temp", "Extruder Target")},  // 377
    {"temp", QT_TRANSLATE_NOOP("temp", "Right Current")},  // 378
    {"temp", QT_TRANSLATE_NOOP("temp", "Right Target")},  // 379
    {"temp", QT_TRANSLATE_NOOP("temp", "Left Current")},  // 380
    {"temp", QT_TRANSLATE_NOOP("temp", "Left Target")},  // 381
    {"temp", QT_TRANSLATE_NOOP("temp", "Platform Current")},  // 382
    {"temp", QT_TRANSLATE_NOOP("temp", "Platform Target")},  // 383
    {"def", QT_TRANSLATE_NOOP("def", "Temperature Plot")},  // 384
    {"def", QT_TRANSLATE_NOOP("def", "When Extruder and Platform are both need to heat up, Extruder will NOT heat up until Platform reach the given temperature.")},  // 385
    {"def", QT_TRANSLATE_NOOP("def", "Supports Type")},  // 386
    {"def", QT_TRANSLATE_NOOP("def", "Treelike")},  // 387
    {"def", QT_TRANSLATE_NOOP("def", "Linear")},  // 388
    {"def", QT_TRANSLATE_NOOP("def", "Overhang Threshold")},  // 389
    {"def", QT_TRANSLATE_NOOP("def", "Tip Diameter")},  // 390
    {"def", QT_TRANSLATE_NOOP("def", "Post Diameter")},  // 391
    {"def", QT_TRANSLATE_NOOP("def", "Post Space")},  // 392
    {"def", QT_TRANSLATE_NOOP("def", "Base Diameter")},  // 393
    {"def", QT_TRANSLATE_NOOP("def", "Base Height")},  // 394
    {"def", QT_TRANSLATE_NOOP("def", "Pillar Size")},  // 395
    {"def", QT_TRANSLATE_NOOP("def", "Touch Platform Only")},  // 396
    {"def", QT_TRANSLATE_NOOP("def", "Auto layout newly-imported model")},  // 397
    {"def", QT_TRANSLATE_NOOP("def", "Check for Updates after start up")},  // 398
    {"def", QT_TRANSLATE_NOOP("def", "Printing Window Type")},  // 399
    {"def", QT_TRANSLATE_NOOP("def", "Basic Mode")},  // 400
    {"def", QT_TRANSLATE_NOOP("def", "Expert Mode")},  // 401
    {"def", QT_TRANSLATE_NOOP("def", "Yes")},  // 402
    {"def", QT_TRANSLATE_NOOP("def", "No")},  // 403
    {"def", QT_TRANSLATE_NOOP("def", "Font Size")},  // 404
    {"def", QT_TRANSLATE_NOOP("def", "Language")},  // 405
    {"def", QT_TRANSLATE_NOOP("def", "Large")},  // 406
    {"def", QT_TRANSLATE_NOOP("def", "Middle")},  // 407
    {"def", QT_TRANSLATE_NOOP("def", "Small")},  // 408
    {"def", QT_TRANSLATE_NOOP("def", "Preferred Extruder")},  // 409
    {"def", QT_TRANSLATE_NOOP("def", "Shape")},  // 410
    {"def", QT_TRANSLATE_NOOP("def", "Plane")},  // 411
    {"def", QT_TRANSLATE_NOOP("def", "Sphere")},  // 412
    {"def", QT_TRANSLATE_NOOP("def", "Tube")},  // 413
    {"def", QT_TRANSLATE_NOOP("def", "Canister")},  // 414
    {"def", QT_TRANSLATE_NOOP("def", "Lamp")},  // 415
    {"def", QT_TRANSLATE_NOOP("def", "Seal")},  // 416
    {"def", QT_TRANSLATE_NOOP("def", "Mode")},  // 417
    {"def", QT_TRANSLATE_NOOP("def", "Darker is thicker")},  // 418
    {"def", QT_TRANSLATE_NOOP("def", "Lighter is thicker")},  // 419
    {"def", QT_TRANSLATE_NOOP("def", "Equatorial Diameter")},  // 420
    {"def", QT_TRANSLATE_NOOP("def", "Base Thickness")},  // 421
    {"def", QT_TRANSLATE_NOOP("def", "Maximum Thickness")},  // 422
    {"def", QT_TRANSLATE_NOOP("def", "Pattern Thickness")},  // 423
    {"def", QT_TRANSLATE_NOOP("def", "Top Solid Thickness")},  // 424
    {"def", QT_TRANSLATE_NOOP("def", "Bottom Solid Thickness")},  // 425
    {"def", QT_TRANSLATE_NOOP("def", "Width (X)")},  // 426
    {"def", QT_TRANSLATE_NOOP("def", "Depth (Y)")},  // 427
    {"def", QT_TRANSLATE_NOOP("def", "Height (Z)")},  // 428
    {"def", QT_TRANSLATE_NOOP("def", "Top Diameter")},  // 429
    {"def", QT_TRANSLATE_NOOP("def", "Bottom Diameter")},  // 430
    {"def", QT_TRANSLATE_NOOP("def", "Enable Ellipsoid")},  // 431
    {"def", QT_TRANSLATE_NOOP("def", "Version")},  // 432
    {"def", QT_TRANSLATE_NOOP("def", "Bits")},  // 433
    {nullptr, nullptr},  // 434: unused
    {"def", QT_TRANSLATE_NOOP("def", "Change Logs")},  // 435
    {"def", QT_TRANSLATE_NOOP("def", "Filament Length")},  // 436
    {"def", QT_TRANSLATE_NOOP("def", "Material Density")},  // 437
    {"def", QT_TRANSLATE_NOOP("def", "Estimated Weight")},  // 438
    {"def", QT_TRANSLATE_NOOP("def", "Title")},  // 439
    {"def", QT_TRANSLATE_NOOP("def", "Suggestion")},  // 440
    {"def", QT_TRANSLATE_NOOP("def", "Problem")},  // 441
    {"def", QT_TRANSLATE_NOOP("def", "Feedback Content")},  // 442
    {"def", QT_TRANSLATE_NOOP("def", "Attachments")},  // 443
    {"def", QT_TRANSLATE_NOOP("def", "Send log files")},  // 444
    {"def", QT_TRANSLATE_NOOP("def", "Your Email")},  // 445
    {"def", QT_TRANSLATE_NOOP("def", "Choose attached files")},  // 446
    {"def", QT_TRANSLATE_NOOP("def", "Sending feedback now...")},  // 447
    {"def", QT_TRANSLATE_NOOP("def", "Checking network connection...")},  // 448
    {"def", QT_TRANSLATE_NOOP("def", "Checking for Updates...")},  // 449
    {"def", QT_TRANSLATE_NOOP("def", "Extruder Distance")},  // 450
    {"def", QT_TRANSLATE_NOOP("def", "Machine Name (32 Bytes)")},  // 451
    {"def", QT_TRANSLATE_NOOP("def", "No Models Selected, Select a Model to Edit It.")},  // 452
    {"def", QT_TRANSLATE_NOOP("def", "Select Firmware")},  // 453
    {"def", QT_TRANSLATE_NOOP("def", "Surface to Platform")},  // 454
    {"def", QT_TRANSLATE_NOOP("def", "Uniform Scaling")},  // 455
    {"def", QT_TRANSLATE_NOOP("def", "Please select the machine type first. You can change the machine type via [Print]->[Machine Type] on the menu bar.")},  // 456
    {"def", QT_TRANSLATE_NOOP("def", "Add Pause Height")},  // 457
    {"def", QT_TRANSLATE_NOOP("def", "Remove Pause Height")},  // 458
    {"def", QT_TRANSLATE_NOOP("def", "Add Reset Height")},  // 459
    {"def", QT_TRANSLATE_NOOP("def", "Remove Reset Height")},  // 460
    {"def", QT_TRANSLATE_NOOP("def", "Don't show this message again")},  // 461
    {"def", QT_TRANSLATE_NOOP("def", "Add/Delete Layer Height")},  // 462
    {"def", QT_TRANSLATE_NOOP("def", "Add Layer Height")},  // 463
    {"def", QT_TRANSLATE_NOOP("def", "Delete Layer Height")},  // 464
    {"def", QT_TRANSLATE_NOOP("def", "Space Between Models")},  // 465
    {"def", QT_TRANSLATE_NOOP("def", "Something went wrong during generating supports!")},  // 466
    {"def", QT_TRANSLATE_NOOP("def", "An error occurred while accessing the server.")},  // 467
    {"def", QT_TRANSLATE_NOOP("def", "Once cleared, you cannot undo or redo the previous steps. Are you sure to clear undo stack?")},  // 468
    {"def", QT_TRANSLATE_NOOP("def", "Do you want to abort printing?")},  // 469
    {"def", QT_TRANSLATE_NOOP("def", "Saving file task is in progress, do you want to abort it?")},  // 470
    {"def", QT_TRANSLATE_NOOP("def", "Slice task is in progress, do you want to abort it?")},  // 471
    {"def", QT_TRANSLATE_NOOP("def", "Print task is in progress, do you want to abort it?")},  // 472
    {"def", QT_TRANSLATE_NOOP("def", "Do you want to disconnect machine?")},  // 473
    {"def", QT_TRANSLATE_NOOP("def", "Warning: Running your extruder at a high temperature for a long time may damage the extruder (Over %1). Is it continuing to slice?")},  // 474
    {"def", QT_TRANSLATE_NOOP("def", "NOW extruder temperature is over %1 please make sure that the nozzle of printer is specific high-temperature nozzle; Otherwise it will cause damage to the 3D Printer. Is it continuing to slice?")},  // 475
    {"def", QT_TRANSLATE_NOOP("def", "The file %1 already exists. Do you want to overwrite it?")},  // 476
    {"def", QT_TRANSLATE_NOOP("def", "Auto Supports will delete current supports, sure to continue?")},  // 477
    {"def", QT_TRANSLATE_NOOP("def", "Are you Sure to remove profile \"%1\"?")},  // 478
    {"def", QT_TRANSLATE_NOOP("def", "If the model with treelike support is saved in %1 file, Mondrel will not able to distinguish between the original model and the support after being reloaded, which will eventually influence the printing quality. Are you sure you would do that?")},  // 479
    {"def", QT_TRANSLATE_NOOP("def", "If the model with linear supports is saved as %1 format, the part will be saved without the supports. Are you sure you would do that?")},  // 480
    {"def", QT_TRANSLATE_NOOP("def", "Upgrading firmware might interrupt the printer's task, ensure your printer is in an idle state.")},  // 481
    {"def", QT_TRANSLATE_NOOP("def", "Clearing motherboard might interrupt the printer's task, ensure your printer is in an idle state.")},  // 482
    {"def", QT_TRANSLATE_NOOP("def", "Network error!")},  // 483
    {"def", QT_TRANSLATE_NOOP("def", "Connect failed!")},  // 484
    {"def", QT_TRANSLATE_NOOP("def", "Convert image to stl failed!")},  // 485
    {"def", QT_TRANSLATE_NOOP("def", "Something went wrong during Cutting model!")},  // 486
    {"def", QT_TRANSLATE_NOOP("def", "A new version of the firmware has been downloaded, you can upgrade it now.")},  // 487
    {"def", QT_TRANSLATE_NOOP("def", "Firmware has been uploaded, reboot your printer to complete the update.")},  // 488
    {"def", QT_TRANSLATE_NOOP("def", "Firmware has successfully uploaded to the printer. Please follow the directions on the printer's display to complete the upgrade.")},  // 489
    {"def", QT_TRANSLATE_NOOP("def", "The printing file is out of the print range, the printer cannot print it. ")},  // 490
    {"def", QT_TRANSLATE_NOOP("def", "Invalid profile name entered.")},  // 491
    {"def", QT_TRANSLATE_NOOP("def", "Load file failed")},  // 492
    {"def", QT_TRANSLATE_NOOP("def", "Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or SLC.")},  // 493
    {"def", QT_TRANSLATE_NOOP("def", "Machine is busy, pending...")},  // 494
    {"def", QT_TRANSLATE_NOOP("def", "The loaded supports are incompatible with the current machine and Mondrel will switch the machine type to %1 automatically.")},  // 495
    {"def", QT_TRANSLATE_NOOP("def", "%1 does not support %2 function.")},  // 496
    {"def", QT_TRANSLATE_NOOP("def", "Errors has occured to the model. You can")},  // 497
    {"def", QT_TRANSLATE_NOOP("def", "This model is off the platform, do you want to put it on the platform?")},  // 498
    {"def", QT_TRANSLATE_NOOP("def", "Models are off the platform, do you want to continue slicing?")},  // 499
    {"def", QT_TRANSLATE_NOOP("def", "Over-heighted after adding raft, are you sure to continue slicing?")},  // 500
    {"def", QT_TRANSLATE_NOOP("def", "No available cut plane. Draw a plane with your mouse first and then use the Cut function.")},  // 501
    {"def", QT_TRANSLATE_NOOP("def", "No firmware available.")},  // 502
    {"def", QT_TRANSLATE_NOOP("def", "No machine available.")},  // 503
    {"def", QT_TRANSLATE_NOOP("def", "No machine available, please connect %1 with USB before use \"Update Firmware\" function.")},  // 504
    {"def", QT_TRANSLATE_NOOP("def", "File missing or can't find any application to open the %1 file.")},  // 505
    {"def", QT_TRANSLATE_NOOP("def", "Open image failed!")},  // 506
    {"def", QT_TRANSLATE_NOOP("def", "Out of memory!")},  // 507
    {"def", QT_TRANSLATE_NOOP("def", "Out of memory! You can have a try by clicking [Edit]--[Clear Undo-Stack] to release memory.")},  // 508
    {"def", QT_TRANSLATE_NOOP("def", "A profile with this name already exists.")},  // 509
    {"def", QT_TRANSLATE_NOOP("def", "A Raft or Brim is suggested for fixing Treelike Supports onto the plate. Would you like to add a Raft or Brim?")},  // 510
    {"def", QT_TRANSLATE_NOOP("def", "A Raft or Brim is suggested for fixing Walls onto the plate. Would you like to add a Raft or Brim ?")},  // 511
    {"def", QT_TRANSLATE_NOOP("def", "Add wall or not? Suggest that add wall to scrape oozing from idle extruder in dual extrusion printing.")},  // 512
    {"def", QT_TRANSLATE_NOOP("def", "Dual-extrusion models will not print correctly on a single-extruder printer. Convert to print with a single extruder?")},  // 513
    {"def", QT_TRANSLATE_NOOP("def", "This printer cannot support dual extruder working independently, convert to print with a single extruder?")},  // 514
    {"def", QT_TRANSLATE_NOOP("def", "Different types of supports cannot exist at the same time, do you want to delete existing supports then change supports type?")},  // 515
    {"def", QT_TRANSLATE_NOOP("def", "Save changes to this file before closing?")},  // 516
    {"def", QT_TRANSLATE_NOOP("def", "Save supports to this file now?")},  // 517
    {"def", QT_TRANSLATE_NOOP("def", "The model has been repaired.")},  // 518
    {"def", QT_TRANSLATE_NOOP("def", "Failed to remove file %1. Try again with a different file name.")},  // 519
    {"def", QT_TRANSLATE_NOOP("def", "Something went wrong during repairing model!")},  // 520
    {"def", QT_TRANSLATE_NOOP("def", "Error occurred when clearing motherboard!")},  // 521
    {"def", QT_TRANSLATE_NOOP("def", "Clear motherboard completed.")},  // 522
    {"def", QT_TRANSLATE_NOOP("def", "Save file failed")},  // 523
    {"def", QT_TRANSLATE_NOOP("def", "There's nothing in scene, load a model and click Print again.")},  // 524
    {"def", QT_TRANSLATE_NOOP("def", "The name length of %1 reaches the 36-byte limit, please shorten the length and reload the file before printing.")},  // 525
    {"def", QT_TRANSLATE_NOOP("def", "The file name is over 36 bytes to send to 3D printer by USB or Wi-Fi connection. shorten the name to %1?")},  // 526
    {"def", QT_TRANSLATE_NOOP("def", "Something went wrong during sending firmware!")},  // 527
    {"def", QT_TRANSLATE_NOOP("def", "Something went wrong during sending printing file!")},  // 528
    {"def", QT_TRANSLATE_NOOP("def", "Something went wrong during slicing!")},  // 529
    {"def", QT_TRANSLATE_NOOP("def", "You are running the latest version of Mondrel.")},  // 530
    {"def", QT_TRANSLATE_NOOP("def", "A new version of Mondrel is available, would you like to download?")},  // 531
    {"def", QT_TRANSLATE_NOOP("def", "Mondrel 3.24.0 stop support Tornvale Dravo, please download the latest DLP Slicing Software at www.tornvale.com.")},  // 532
    {"def", QT_TRANSLATE_NOOP("def", "Support structures generation finished.")},  // 533
    {"def", QT_TRANSLATE_NOOP("def", "Last task is in progress, pending...")},  // 534
    {"def", QT_TRANSLATE_NOOP("def", "Printer's TF card is out of space.")},  // 535
    {"def", QT_TRANSLATE_NOOP("def", "The thickness of top/bottom layer is too thin to print well (%1mm/%2mm), do you want to slice?")},  // 536
    {"def", QT_TRANSLATE_NOOP("def", "Update firmware task is in progress, pending...")},  // 537
    {"def", QT_TRANSLATE_NOOP("def", "Unknown error!")},  // 538
    {"def", QT_TRANSLATE_NOOP("def", "Dual-extrusion gcode can't print on a single-extruder printer.")},  // 539
    {"def", QT_TRANSLATE_NOOP("def", "The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.")},  // 540
    {"def", QT_TRANSLATE_NOOP("def", "This printer cannot support dual extruder working independently, being unable to print this gcode.")},  // 541
    {"def", QT_TRANSLATE_NOOP("def", "Modle with supports cannot support function of Surface to Platform.")},  // 542
    {"def", QT_TRANSLATE_NOOP("def", "Use support in printing Vase models, may lead to printing failure because of the possible dangling internal support, continue to slice?")},  // 543
    {"def", QT_TRANSLATE_NOOP("def", "The filename is too long to show on %1 (30 bytes), shorten the name to \"%2\"?")},  // 544
    {"def", QT_TRANSLATE_NOOP("def", "Feedback title can not be blank.")},  // 545
    {"def", QT_TRANSLATE_NOOP("def", "Feedback content can not be blank.")},  // 546
    {"def", QT_TRANSLATE_NOOP("def", "Feedback title is too long, can not exceed %1 byte.")},  // 547
    {"def", QT_TRANSLATE_NOOP("def", "Feedback content is too long, can not exceed %1 byte.")},  // 548
    {"def", QT_TRANSLATE_NOOP("def", "Can not attach more than %1 file.")},  // 549
    {"def", QT_TRANSLATE_NOOP("def", "Size of attached file can not exceed %1M.")},  // 550
    {"def", QT_TRANSLATE_NOOP("def", "Errors occurred while sending feedback.")},  // 551
    {"def", QT_TRANSLATE_NOOP("def", "Thank you for your valuable suggestion, we will make improvements according to your suggestion.")},  // 552
    {"def", QT_TRANSLATE_NOOP("def", "Are you sure to terminate sending feedback?")},  // 553
    {"def", QT_TRANSLATE_NOOP("def", "You can change the machine type via [Print]->[Machine Type] on the menu bar.")},  // 554
    {"tip", QT_TRANSLATE_NOOP("tip", "Thickness of each layer. The less thickness of layers, the more time\nwill be used and the better model will be printed.")},  // 555
    {"tip", QT_TRANSLATE_NOOP("tip", "When printed with thinner layers, comparative thicker bottom layer\ncould improve adhesion and tolerance for non-perfect build plates.")},  // 556
    {"tip", QT_TRANSLATE_NOOP("tip", "Base speed at which extruder moves during extrusion, which is the base\nvalue of subsequent speeds counting.")},  // 557
    {"tip", QT_TRANSLATE_NOOP("tip", "Speed at which extruder moves when not extruding filament.")},  // 558
    {"tip", QT_TRANSLATE_NOOP("tip", "The minimum movement speed during extrusion.")},  // 559
    {"tip", QT_TRANSLATE_NOOP("tip", "To limit the print speed of first layer, which will help with adhesion.\nWhen enabling Raft, this limit will not apply.")},  // 560
    {"tip", QT_TRANSLATE_NOOP("tip", "To limit the travel speed of first layer, which will help with adhesion.\nWhen enabling Raft, this limit will not apply.")},  // 561
    {"tip", QT_TRANSLATE_NOOP("tip", "Extruder's temperature during printing.")},  // 562
    {"tip", QT_TRANSLATE_NOOP("tip", "Appropriate temperature of build plate can improve adhesion and help\nlarge models avoid warping.")},  // 563
    {"tip", QT_TRANSLATE_NOOP("tip", "Length of filament to be pulled back into nozzle before extruder\ntraveling or changing, which help prevent from stringing and oozing.")},  // 564
    {"tip", QT_TRANSLATE_NOOP("tip", "Speed at which the filament is retracted.")},  // 565
    {"tip", QT_TRANSLATE_NOOP("tip", "Number of paths superimposed for building the shell, more paths make thicker shell.")},  // 566
    {"tip", QT_TRANSLATE_NOOP("tip", "The maximum allowed overlap for perimeters inside a thin wall.")},  // 567
    {"tip", QT_TRANSLATE_NOOP("tip", "Percentage of Base Print Speed for printing outer-most perimeter.")},  // 568
    {"tip", QT_TRANSLATE_NOOP("tip", "To limit the print speed of outer-most perimeter.")},  // 569
    {"tip", QT_TRANSLATE_NOOP("tip", "Percentage of Base Print Speed for printing inner perimeters\nwhich is visible when print done.")},  // 570
    {"tip", QT_TRANSLATE_NOOP("tip", "Percentage of Base Print Speed for printing inner perimeters\nwhich is invisible when print done.")},  // 571
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the rule of selecting layer start points.")},  // 572
    {"tip", QT_TRANSLATE_NOOP("tip", "All layer start points are aligned as close as possible to specified XY location.")},  // 573
    {"tip", QT_TRANSLATE_NOOP("tip", "Priority use \"inner recess point\" as the start point, or use\n\"closest to specific location\" as the start point.")},  // 574
    {"tip", QT_TRANSLATE_NOOP("tip", "Layer start points are randomly distributed all over the model.")},  // 575
    {"tip", QT_TRANSLATE_NOOP("tip", "X-coordinate where all layer start points are aligned.")},  // 576
    {"tip", QT_TRANSLATE_NOOP("tip", "Y-coordinate where all layer start points are aligned.")},  // 577
    {"tip", QT_TRANSLATE_NOOP("tip", "Allow to adjust start points location when needed, which select\na location as start point except \"closest to specific location\".\nSuggest to select \"No\" when printing upright reliefs.")},  // 578
    {"tip", QT_TRANSLATE_NOOP("tip", "Number of solid layers on the upper surface of model.")},  // 579
    {"tip", QT_TRANSLATE_NOOP("tip", "Number of solid layers on the under surface of model.")},  // 580
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the interior solidity of the model.")},  // 581
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the infill pattern for the interior of model. Hexagon infill is with the\nhighest strength while line infill is with the shortest print time. Triangle infill takes\nslightly more time than line infill, but with more cohesiveness between layers.")},  // 582
    {"tip", QT_TRANSLATE_NOOP("tip", "The infill path direction of first layer (each triangle infill layer\nhas same path direction).")},  // 583
    {"tip", QT_TRANSLATE_NOOP("tip", "The angle between two adjacent infill layers path.")},  // 584
    {"tip", QT_TRANSLATE_NOOP("tip", "Percentage of extrusion width that will overlap between infill and perimeters.")},  // 585
    {"tip", QT_TRANSLATE_NOOP("tip", "It can be used to print the single layer model without seams. Under this circumstance,\nthe number of perimeter shells is constant to be 1, the density of infill is constant to be\n0, and the number of top solid layers is default to be 0.")},  // 586
    {"tip", QT_TRANSLATE_NOOP("tip", "Percentage of Base Print Speed for printing top and bottom solid infill.")},  // 587
    {"tip", QT_TRANSLATE_NOOP("tip", "Percentage of Base Print Speed for printing interior infill.")},  // 588
    {"tip", QT_TRANSLATE_NOOP("tip", "This option allows to combine the overlapped infill to speed up printing.\nAfter combined, infill will be thicker while the thickness of perimeter keeps\nunchanged. And the combined layer height of Solid Infill is suggested not\nmore than 0.2mm.")},  // 589
    {"tip", QT_TRANSLATE_NOOP("tip", "This option allows to combine the overlapped infill to speed up printing.\nAfter combined, infill will be thicker while the thickness of perimeter keeps\nunchanged. And the combined layer height of Sparse Infill is suggested not\nmore than 0.36mm.")},  // 590
    {"tip", QT_TRANSLATE_NOOP("tip", "When printing area of an layer is smaller than the threshold area, Mondrel\nwill not do the combined infilling in this layer, to increase the printing time of\nthis layer and make sure filament has cooled down before printing next layer.")},  // 591
    {"tip", QT_TRANSLATE_NOOP("tip", "At regular intervals layer, force several solid layers to make model more\nsolid. 0 means not activated.")},  // 592
    {"tip", QT_TRANSLATE_NOOP("tip", "The number of solid layers force added.")},  // 593
    {"tip", QT_TRANSLATE_NOOP("tip", "Used to hold the overhangs of model.")},  // 594
    {"tip", QT_TRANSLATE_NOOP("tip", "Adjust the preinstalled support slicing parameters to fit more for\nprinting soluble material supports.")},  // 595
    {"tip", QT_TRANSLATE_NOOP("tip", "Separate the support into two parts, the part which is connected with the model is\nprinted out by support material, the other part is printed out by model material.")},  // 596
    {"tip", QT_TRANSLATE_NOOP("tip", "The top connected part is printed out by support material, less layers of\nthis part will consume less support material, more layers of this part will\nmake support easier to remove.")},  // 597
    {"tip", QT_TRANSLATE_NOOP("tip", "The bottom connected part is printed out by support material, less layers\nof this part will consume less support material, more layers of this part will\nmake support easier to remove.")},  // 598
    {"tip", QT_TRANSLATE_NOOP("tip", "Percentage of Base Print Speed for printing linear supports.")},  // 599
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the minimum horizontal space between model and supports,\nwhich makes supports easier to be removed.")},  // 600
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the vertical space between model and supports, which makes\nsupports easier to be removed.")},  // 601
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the vertical space between Raft and supports, which makes\nsupports easier to remove.")},  // 602
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the space between adjacent support paths. Smaller space give finer\nsurface supported, but take more time to print and against to supports removing.")},  // 603
    {"tip", QT_TRANSLATE_NOOP("tip", "The angle between support printing path and the first layer infill printing path.")},  // 604
    {"tip", QT_TRANSLATE_NOOP("tip", "Setting higher thickness to get the more solid support, while lower thickness\nresult in easy-remove support.")},  // 605
    {"tip", QT_TRANSLATE_NOOP("tip", "Solid top of linear supports will improve printing quality of interface between\nmodel and supports, but makes supports harder to remove.")},  // 606
    {"tip", QT_TRANSLATE_NOOP("tip", "Print ountline of line support region or not? Print outline to aviod the problem\nof incomplete region with line support, otherwise it is better to strip support.")},  // 607
    {"tip", QT_TRANSLATE_NOOP("tip", "Percentage of Base Print Speed for printing treelike support.")},  // 608
    {"tip", QT_TRANSLATE_NOOP("tip", "Number of paths superimposed for building treelike support shell.\nMore paths will generate a thicker skin.")},  // 609
    {"tip", QT_TRANSLATE_NOOP("tip", "Lower the build plate while traveling to avoid extruder knocking down treelike supports.")},  // 610
    {"tip", QT_TRANSLATE_NOOP("tip", "Creates a raft below the model which can help with adhesion and tolerance for non-perfect build plates.")},  // 611
    {"tip", QT_TRANSLATE_NOOP("tip", "Raft offset from the outline of the model's first layer.")},  // 612
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the vertical space between model and raft, which makes raft easier to be removed.")},  // 613
    {"tip", QT_TRANSLATE_NOOP("tip", "Higher bottom layer height will improve adhesion for non-perfect build plates.\nWhen build plate temperature is high, the thicker raft also has better insulation.")},  // 614
    {"tip", QT_TRANSLATE_NOOP("tip", "Wider bottom path width makes it easier to paste raft to the build plate,\nbut the wider path requires the lower printing speed.")},  // 615
    {"tip", QT_TRANSLATE_NOOP("tip", "The higher filling density, the more stable the raft will paste to build\nplate, the longer printing time.")},  // 616
    {"tip", QT_TRANSLATE_NOOP("tip", "The higher layer height, the wider extrusion, the slower printing speed\nshould be chosen, or extruder will not be able to extrusion in time.")},  // 617
    {"tip", QT_TRANSLATE_NOOP("tip", "The thickness of middle raft (transition layers).")},  // 618
    {"tip", QT_TRANSLATE_NOOP("tip", "The layers of middle raft (transition layers).")},  // 619
    {"tip", QT_TRANSLATE_NOOP("tip", "The lower printing speed, the easier to paste transition layer on bottom layer,\nthe more printing time it will take.")},  // 620
    {"tip", QT_TRANSLATE_NOOP("tip", "The thickness of raft top solid layers.")},  // 621
    {"tip", QT_TRANSLATE_NOOP("tip", "The angle between top solid infill paths.")},  // 622
    {"tip", QT_TRANSLATE_NOOP("tip", "The layers of top raft, when build plate temperature is higher than %1,\nit is recommended to print more layers to improve the thermal insulation.")},  // 623
    {"tip", QT_TRANSLATE_NOOP("tip", "The lower speed, the better surface finish the top raft will have, the\nlonger printing time.")},  // 624
    {"tip", QT_TRANSLATE_NOOP("tip", "Creates a wall around the model to scrape oozing from the idle extruder.\nIt's suggested to enable in dual extrusion printing.")},  // 625
    {"tip", QT_TRANSLATE_NOOP("tip", "Number of paths superimposed for building wall. More paths will\ngenerate a higher strength wall but take more print time.")},  // 626
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the spacing between model and wall.")},  // 627
    {"tip", QT_TRANSLATE_NOOP("tip", "Speed at which the wall is printed.")},  // 628
    {"tip", QT_TRANSLATE_NOOP("tip", "Expand the outline of model's bottom layers to a Brim which helps\nanchor the edges of the model to the plate to avoid warping.")},  // 629
    {"tip", QT_TRANSLATE_NOOP("tip", "The width of Brim, the wider brim is, the more stable it will be\nthe longer it will take.")},  // 630
    {"tip", QT_TRANSLATE_NOOP("tip", "The more layer of Brim the better anchoring the edges of the model,\nthe harder to remove.")},  // 631
    {"tip", QT_TRANSLATE_NOOP("tip", "Speed at which the Brim is printed.")},  // 632
    {"tip", QT_TRANSLATE_NOOP("tip", "Brim won't be generated inside holes, to avoid the difficulty of removing.")},  // 633
    {"tip", QT_TRANSLATE_NOOP("tip", "Print an extra extrusion path before model printing for stable extrusion later.")},  // 634
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the spacing between pre-extrusion path and the outline of the model's first layer.")},  // 635
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the length of pre-extrusion path.")},  // 636
    {"tip", QT_TRANSLATE_NOOP("tip", "Speed at which the filament is pre-extruded.")},  // 637
    {"tip", QT_TRANSLATE_NOOP("tip", "Voltage parameter of %1-axis stepper motor. The bigger the value is,\nthe more powerful %1-axis stepper motor is, but the more heater will produce.")},  // 638
    {"tip", QT_TRANSLATE_NOOP("tip", "Extrusion multiplier for all extrusion movements.")},  // 639
    {"tip", QT_TRANSLATE_NOOP("tip", "The width of extrusion path. The default value is 0.4mm which equals the diameter of nozzle.")},  // 640
    {"tip", QT_TRANSLATE_NOOP("tip", "Determines the extrusion path resolution when model is over-detailed. The bigger the value is,\nthe lower path coordinate resolution is. However, the extrusion precision will be higher.")},  // 641
    {"tip", QT_TRANSLATE_NOOP("tip", "Set up the time to turn on the cooling fan.")},  // 642
    {"tip", QT_TRANSLATE_NOOP("tip", "Turn on the cooling fan once reach to specific height.")},  // 643
    {"tip", QT_TRANSLATE_NOOP("tip", "Set the status of cooling fan on the printer backboard.")},  // 644
    {"tip", QT_TRANSLATE_NOOP("tip", "When the print area of one layer is less than the area threshold, printer will\nslow down to ensure enough time for filament cooling.")},  // 645
    {"tip", QT_TRANSLATE_NOOP("tip", "When the print area of one layer is less than the area threshold, printer will\ndelay printing to ensure enough time for filament cooling. Printer doesn't\ndelay printing for filament cooling if the Delay Area Threshold is 0.")},  // 646
    {"tip", QT_TRANSLATE_NOOP("tip", "The maximum delay time for filament cooling.")},  // 647
    {"tip", QT_TRANSLATE_NOOP("tip", "Pause printing automatically once reach to specific heights.")},  // 648
    {"tip", QT_TRANSLATE_NOOP("tip", "Add or remove the Pause Heights.")},  // 649
    {"tip", QT_TRANSLATE_NOOP("tip", "Adjust extrusion paths to compensate printing error.")},  // 650
    {"tip", QT_TRANSLATE_NOOP("tip", "Adjust the model's outer diameter, set positive to enlarge dimension\nand set negative to shrink dimension.")},  // 651
    {"tip", QT_TRANSLATE_NOOP("tip", "Adjust the model's inner diameter, set positive to enlarge dimension\nand set negative to shrink dimension.")},  // 652
    {"tip", QT_TRANSLATE_NOOP("tip", "Reset extruder temperature once reach to specific heights.")},  // 653
    {"tip", QT_TRANSLATE_NOOP("tip", "Add or remove the height and temperature.")},  // 654
    {"tip", QT_TRANSLATE_NOOP("tip", "This option allows to combine the overlapped infill to speed up printing,\nand the combined layer height is suggested not more than 0.36mm.")},  // 655
    {"tip", QT_TRANSLATE_NOOP("tip", "Used to calculate movement speed during extrusion. The slower the speed is,\nthe more time will be used and the better model will be printed.")},  // 656
    {"tip", QT_TRANSLATE_NOOP("tip", "Using the bottom up branch of Post to support model, it's suited to\nsupport the irregular surface, less filament consumption.")},  // 657
    {"tip", QT_TRANSLATE_NOOP("tip", "Using pillar to identify the support area, those area will generate\nlinear supports after slice done, it's suited to support flat surface\nwith large area, more filament consumption.")},  // 658
    {"tip", QT_TRANSLATE_NOOP("tip", "The parameters used to judge whether the model surface need to generate\nthe supports. The higher the value, the less the supports.")},  // 659
    {"tip", QT_TRANSLATE_NOOP("tip", "The diameter size of support and model contact part. The bigger\ndiameter the stronger support, and the harder to remove.")},  // 660
    {"tip", QT_TRANSLATE_NOOP("tip", "The diameter of support post, the larger the diameter of supporting\nthe stronger it will be, the more difficult to remove.")},  // 661
    {"tip", QT_TRANSLATE_NOOP("tip", "The diameter of the bottom post, the larger the base diameter the\neasier supports stick to the built plate, the more difficult to remove.")},  // 662
    {"tip", QT_TRANSLATE_NOOP("tip", "The height of the support at the bottom of the bold part, the higher the\nbase height, the stronger support bottom, the more difficult to remove.")},  // 663
    {"tip", QT_TRANSLATE_NOOP("tip", "Used to identify the widen of the support area of the pillar, the smaller\nsize of pillar the finer the area identification, the longer the time automatic\n support and slice, and against to manually add or delete.")},  // 664
    {"tip", QT_TRANSLATE_NOOP("tip", "Only create the supports contact with the build plate.")},  // 665
    {"def", QT_TRANSLATE_NOOP("def", "Double click surface to touch build platform.")},  // 666
    {"tip", QT_TRANSLATE_NOOP("tip", "After finished cutting,the new model will be in their original position,\nwon't be shifted automatically anymore.")},  // 667
    {"tip", QT_TRANSLATE_NOOP("tip", "Press Ctrl button and mouse left to delete support in region selection.")},  // 668
    {"tip", QT_TRANSLATE_NOOP("tip", "Only add Auto Supports or do Clear Supports to the selected model.")},  // 669
    {"tip", QT_TRANSLATE_NOOP("tip", "Unsupported File Type")},  // 670
    {"tip", QT_TRANSLATE_NOOP("tip", "Layer height keep the same height except the first layer.")},  // 671
    {"tip", QT_TRANSLATE_NOOP("tip", "Setting the layer height in the specified height base on the fixed\nheight. Variable height layers will change gradually.")},  // 672
    {"tip", QT_TRANSLATE_NOOP("tip", "Setting variable layer height and ratio in specified Z-axis height, which all can be modified\nby right click the model layer height column and add or delete variable layer height.")},  // 673
    {"tip", QT_TRANSLATE_NOOP("tip", "Set the ratio of the variable layer height relative to the base layer height,\nwhich is set in the Expert Mode dialog box.")},  // 674
    {"tip", QT_TRANSLATE_NOOP("tip", "Add setting of variable layer height and ratio in specified model height.")},  // 675
    {"tip", QT_TRANSLATE_NOOP("tip", "Delete setting of variable layer height and ratio in specified model height.")},  // 676
    {"tip", QT_TRANSLATE_NOOP("tip", "Optimized effect of tool path and shorten the span of tool path to\nimprove the effect of floating printing.")},  // 677
    {"tip", QT_TRANSLATE_NOOP("tip", "When the floating area is less than the specified threshold area,\nbridge function is not available.")},  // 678
    {"tip", QT_TRANSLATE_NOOP("tip", "The ratio of the bridge print speed to the reference speed.")},  // 679
    {"def", QT_TRANSLATE_NOOP("def", "Feedback is not set up in this installation: no mail account for it is configured.")},  // 680
    {"def", QT_TRANSLATE_NOOP("def", "The slicing engine folder %1 is missing.")},  // 681
    {"def", QT_TRANSLATE_NOOP("def", "The slicing engine %1 cannot be started: it is missing or not executable.")},  // 682
    {"def", QT_TRANSLATE_NOOP("def", "The slicing settings file %1 cannot be read.")},  // 683
    {"def", QT_TRANSLATE_NOOP("def", "The slicing engine crashed.")},  // 684
    {"def", QT_TRANSLATE_NOOP("def", "The slicing engine ended with an error.")},  // 685
    {"def", QT_TRANSLATE_NOOP("def", "The models lie outside the machine's build volume, so the slicing engine refused them.")},  // 686
    {"def", QT_TRANSLATE_NOOP("def", "The folder %1 cannot be written to. Choose another folder.")},  // 687
    {"def", QT_TRANSLATE_NOOP("def", "The temporary files could not be written in %1.")},  // 688
    {"def", QT_TRANSLATE_NOOP("def", "The print file %1 could not be written.")},  // 689
    {"def", QT_TRANSLATE_NOOP("def", "The models leave nothing to print above the build plate, so no print file was written.")},  // 690
    {"def", QT_TRANSLATE_NOOP("def", "The name %1 is no text that the printer can store. Rename the file and load it again before printing.")},  // 691
    {"def", QT_TRANSLATE_NOOP("def", "The print would begin in the air: a part of the models begins above the build plate with nothing under it to print on, so no print file was written.")},  // 692
    {"def", QT_TRANSLATE_NOOP("def", "The print would begin in the air: a part of the supports begins above the build plate with nothing under it to print on, so no print file was written.")},  // 693
    {"def", QT_TRANSLATE_NOOP("def", "The print would begin in the air: a part of the model \"%1\" begins %2 mm above the build plate with nothing under it to print on, so no print file was written.")},  // 694
    {"def", QT_TRANSLATE_NOOP("def", "The print would begin in the air: a part of the supports begins %1 mm above the build plate with nothing under it to print on, so no print file was written.")},  // 695
};

}  // namespace

// Returns the row whose position in the table equals the id, so the id must lie between 0 and
// kTextCount - 1, and inserting or removing a row in the middle would shift the meaning of those
// after it. Ids 0 to 2 and 434 yield null pointers, which a caller has to test for before
// translating. The text is the untranslated source: the macro only marks it for Qt's translation
// tools, and the context picks between equal texts, as with "Print" at 66 in "def" and at 110 in
// "gcode". The reference stays valid while the program runs.
const UiTextSource& uiTextSource(TextId id) { return kTexts[id]; }
