<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>count</name>
    <message>
        <source>Layers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>cut</name>
    <message>
        <source>Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>def</name>
    <message>
        <source>About Mondrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mondrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect Machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Cut Plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weight Estimation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert image to stl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Board Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause At Heights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Motherboard Completely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save New Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select type of Machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Temperature At Heights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print (Expert Mode)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slice Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supports Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Examples</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear recent connections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty Undo-Stack</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Layout All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror Models</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repair Models</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Connections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Front View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Model Outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Model Slice Outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Steep Overhang</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable/Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Overhang Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Run Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model Sharing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inches-&gt;mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm-&gt;Inches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Right Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Left Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Dual Extruder (Duplicate)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Dual Extruder (Mirror)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Supports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Supports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add/Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make current position zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repair model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Variable Layer Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adapt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More Options &gt;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Raft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Brim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw With Mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plane X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plane Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plane Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep parts in place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estimated Material</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estimated Material Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estimated Material Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Meters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Millilitre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Busy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preheat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting image to stl...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cutting model...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generating support structures...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clearing motherboard...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Streaming printing file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending firmware...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slicing model...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repairing model...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Serial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address (port)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ethernet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I want to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print When Slice Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer Height Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed Layer Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Variable Layer Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Layer Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shells</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perimeter Shells</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Solid Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Solid Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Infill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill Density</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill Pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combine Infill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every %1 Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Travel Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Others</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cooling Fan Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON (when raft bottom printed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON (when to pre-set height)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON (while printing raft top)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Pre-set Fan On Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a name for the new profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perimeter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Print Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Layer Maximum Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Layer Maximum Travel Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extrusion Ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path Precision</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shell Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Path Overlap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exterior Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exterior Maximum Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visible Interior Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invisible Interior Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>closest to specific location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>inner recess point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>use random start points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permit optimize start points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cross Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlap Perimeter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vase Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sparse Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Solid Combine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Sparse Combine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combine Area Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sparse And Solid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sparse Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength Infill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interval Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Up Soluble Support Filament</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Interface Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Interface Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space to Model (X/Y)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower build plate while traveling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space to Model (Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space to Raft (Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adapt Soluble Support Filament</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Additions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Raft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Margin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Middle Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pre-extrusion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Pre-extrusion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Wall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don't generate Wall inside holes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Brim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brim Layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don't generate Brim inside holes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cooling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stepper Motor Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z-Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A-Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B-Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cooling Fan Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back Fan Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retraction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retraction Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dimensional Adjustments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Adjustments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Compensation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal Compensation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decelerate/Delay For Filament Cooling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deceleration Area Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay Area Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Delay Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause Heights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Bridge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bridge Area Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extruder Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jog Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jog Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuous Jog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X/Y Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Maximum Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Maximum Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Maximum Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z Minimum Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filament Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filament Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filament Loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filament Unoaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triggered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Triggered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stepper Motor Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Servo Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extruder Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor Speed (RPM)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extrude Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When Extruder and Platform are both need to heat up, Extruder will NOT heat up until Platform reach the given temperature.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supports Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Treelike</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overhang Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tip Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Post Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Post Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pillar Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch Platform Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printing Window Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expert Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Middle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Small</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferred Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tube</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canister</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Darker is thicker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighter is thicker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Equatorial Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pattern Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Solid Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Solid Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width (X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Depth (Y)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height (Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Diameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Ellipsoid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filament Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Material Density</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estimated Weight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suggestion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send log files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose attached files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending feedback now...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking network connection...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extruder Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Name (32 Bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Models Selected, Select a Model to Edit It.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Surface to Platform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the machine type first. You can change the machine type via [Print]-&gt;[Machine Type] on the menu bar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Pause Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Pause Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Reset Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Reset Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don't show this message again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add/Delete Layer Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Layer Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Layer Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something went wrong during generating supports!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Once cleared, you cannot undo or redo the previous steps. Are you sure to clear undo stack?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to abort printing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving file task is in progress, do you want to abort it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slice task is in progress, do you want to abort it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print task is in progress, do you want to abort it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to disconnect machine?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning: Running your extruder at a high temperature for a long time may damage the extruder (Over %1). Is it continuing to slice?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOW extruder temperature is over %1 please make sure that the nozzle of printer is specific high-temperature nozzle; Otherwise it will cause damage to the 3D Printer. Is it continuing to slice?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Supports will delete current supports, sure to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you Sure to remove profile "%1"?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If the model with treelike support is saved in %1 file, Mondrel will not able to distinguish between the original model and the support after being reloaded, which will eventually influence the printing quality. Are you sure you would do that?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If the model with linear supports is saved as %1 format, the part will be saved without the supports. Are you sure you would do that?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading firmware might interrupt the printer's task, ensure your printer is in an idle state.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clearing motherboard might interrupt the printer's task, ensure your printer is in an idle state.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert image to stl failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something went wrong during Cutting model!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new version of the firmware has been downloaded, you can upgrade it now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware has been uploaded, reboot your printer to complete the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware has successfully uploaded to the printer. Please follow the directions on the printer's display to complete the upgrade.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printing file is out of the print range, the printer cannot print it. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid profile name entered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or SLC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine is busy, pending...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The loaded supports are incompatible with the current machine and Mondrel will switch the machine type to %1 automatically.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not support %2 function.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errors has occured to the model. You can</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Models are off the platform, do you want to continue slicing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over-heighted after adding raft, are you sure to continue slicing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No available cut plane. Draw a plane with your mouse first and then use the Cut function.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No firmware available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No machine available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No machine available, please connect %1 with USB before use "Update Firmware" function.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File missing or can't find any application to open the %1 file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open image failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory! You can have a try by clicking [Edit]--[Clear Undo-Stack] to release memory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A profile with this name already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Raft or Brim is suggested for fixing Treelike Supports onto the plate. Would you like to add a Raft or Brim?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Raft or Brim is suggested for fixing Walls onto the plate. Would you like to add a Raft or Brim ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add wall or not? Suggest that add wall to scrape oozing from idle extruder in dual extrusion printing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dual-extrusion models will not print correctly on a single-extruder printer. Convert to print with a single extruder?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This printer cannot support dual extruder working independently, convert to print with a single extruder?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Different types of supports cannot exist at the same time, do you want to delete existing supports then change supports type?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save supports to this file now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The model has been repaired.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to remove file %1. Try again with a different file name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something went wrong during repairing model!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error occurred when clearing motherboard!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear motherboard completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There's nothing in scene, load a model and click Print again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name length of %1 reaches the 36-byte limit, please shorten the length and reload the file before printing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file name is over 36 bytes to send to 3D printer by USB or Wi-Fi connection. shorten the name to %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something went wrong during sending firmware!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something went wrong during sending printing file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something went wrong during slicing!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are running the latest version of Mondrel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new version of Mondrel is available, would you like to download?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mondrel 3.24.0 stop support Tornvale Dravo, please download the latest DLP Slicing Software at www.tornvale.com.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support structures generation finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last task is in progress, pending...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer's TF card is out of space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The thickness of top/bottom layer is too thin to print well (%1mm/%2mm), do you want to slice?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update firmware task is in progress, pending...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dual-extrusion gcode can't print on a single-extruder printer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This printer cannot support dual extruder working independently, being unable to print this gcode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modle with supports cannot support function of Surface to Platform.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use support in printing Vase models, may lead to printing failure because of the possible dangling internal support, continue to slice?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The filename is too long to show on %1 (30 bytes), shorten the name to "%2"?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback title can not be blank.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback content can not be blank.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback title is too long, can not exceed %1 byte.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback content is too long, can not exceed %1 byte.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not attach more than %1 file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size of attached file can not exceed %1M.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errors occurred while sending feedback.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thank you for your valuable suggestion, we will make improvements according to your suggestion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to terminate sending feedback?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback is not set up in this installation: no mail account for it is configured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The slicing engine folder %1 is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The slicing engine %1 cannot be started: it is missing or not executable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The slicing settings file %1 cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The slicing engine crashed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The slicing engine ended with an error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The models lie outside the machine's build volume, so the slicing engine refused them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 cannot be written to. Choose another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The temporary files could not be written in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The print file %1 could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The models leave nothing to print above the build plate, so no print file was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name %1 is no text that the printer can store. Rename the file and load it again before printing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The print would begin in the air: a part of the models begins above the build plate with nothing under it to print on, so no print file was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The print would begin in the air: a part of the supports begins above the build plate with nothing under it to print on, so no print file was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The print would begin in the air: a part of the model "%1" begins %2 mm above the build plate with nothing under it to print on, so no print file was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The print would begin in the air: a part of the supports begins %1 mm above the build plate with nothing under it to print on, so no print file was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can change the machine type via [Print]-&gt;[Machine Type] on the menu bar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double click surface to touch build platform.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ABS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HIPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conductive PLA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flexible Filament</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PETG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PVA</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>gcode</name>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>motor</name>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quality</name>
    <message>
        <source>Low (Faster)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High (Slower)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hyper</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>raft</name>
    <message>
        <source>Margin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>roll</name>
    <message>
        <source>Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tab</name>
    <message>
        <source>Layers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>temp</name>
    <message>
        <source>Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extruder Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extruder Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform Target</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tip</name>
    <message>
        <source>Thickness of each layer. The less thickness of layers, the more time
will be used and the better model will be printed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When printed with thinner layers, comparative thicker bottom layer
could improve adhesion and tolerance for non-perfect build plates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base speed at which extruder moves during extrusion, which is the base
value of subsequent speeds counting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed at which extruder moves when not extruding filament.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The minimum movement speed during extrusion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To limit the print speed of first layer, which will help with adhesion.
When enabling Raft, this limit will not apply.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To limit the travel speed of first layer, which will help with adhesion.
When enabling Raft, this limit will not apply.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extruder's temperature during printing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appropriate temperature of build plate can improve adhesion and help
large models avoid warping.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length of filament to be pulled back into nozzle before extruder
traveling or changing, which help prevent from stringing and oozing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed at which the filament is retracted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of paths superimposed for building the shell, more paths make thicker shell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The maximum allowed overlap for perimeters inside a thin wall.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage of Base Print Speed for printing outer-most perimeter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To limit the print speed of outer-most perimeter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage of Base Print Speed for printing inner perimeters
which is visible when print done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage of Base Print Speed for printing inner perimeters
which is invisible when print done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the rule of selecting layer start points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All layer start points are aligned as close as possible to specified XY location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority use "inner recess point" as the start point, or use
"closest to specific location" as the start point.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer start points are randomly distributed all over the model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X-coordinate where all layer start points are aligned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y-coordinate where all layer start points are aligned.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow to adjust start points location when needed, which select
a location as start point except "closest to specific location".
Suggest to select "No" when printing upright reliefs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of solid layers on the upper surface of model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of solid layers on the under surface of model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the interior solidity of the model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the infill pattern for the interior of model. Hexagon infill is with the
highest strength while line infill is with the shortest print time. Triangle infill takes
slightly more time than line infill, but with more cohesiveness between layers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The infill path direction of first layer (each triangle infill layer
has same path direction).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The angle between two adjacent infill layers path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage of extrusion width that will overlap between infill and perimeters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It can be used to print the single layer model without seams. Under this circumstance,
the number of perimeter shells is constant to be 1, the density of infill is constant to be
0, and the number of top solid layers is default to be 0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage of Base Print Speed for printing top and bottom solid infill.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage of Base Print Speed for printing interior infill.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This option allows to combine the overlapped infill to speed up printing.
After combined, infill will be thicker while the thickness of perimeter keeps
unchanged. And the combined layer height of Solid Infill is suggested not
more than 0.2mm.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This option allows to combine the overlapped infill to speed up printing.
After combined, infill will be thicker while the thickness of perimeter keeps
unchanged. And the combined layer height of Sparse Infill is suggested not
more than 0.36mm.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When printing area of an layer is smaller than the threshold area, Mondrel
will not do the combined infilling in this layer, to increase the printing time of
this layer and make sure filament has cooled down before printing next layer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At regular intervals layer, force several solid layers to make model more
solid. 0 means not activated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of solid layers force added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used to hold the overhangs of model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust the preinstalled support slicing parameters to fit more for
printing soluble material supports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Separate the support into two parts, the part which is connected with the model is
printed out by support material, the other part is printed out by model material.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The top connected part is printed out by support material, less layers of
this part will consume less support material, more layers of this part will
make support easier to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bottom connected part is printed out by support material, less layers
of this part will consume less support material, more layers of this part will
make support easier to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage of Base Print Speed for printing linear supports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the minimum horizontal space between model and supports,
which makes supports easier to be removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the vertical space between model and supports, which makes
supports easier to be removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the vertical space between Raft and supports, which makes
supports easier to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the space between adjacent support paths. Smaller space give finer
surface supported, but take more time to print and against to supports removing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The angle between support printing path and the first layer infill printing path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting higher thickness to get the more solid support, while lower thickness
result in easy-remove support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid top of linear supports will improve printing quality of interface between
model and supports, but makes supports harder to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print ountline of line support region or not? Print outline to aviod the problem
of incomplete region with line support, otherwise it is better to strip support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage of Base Print Speed for printing treelike support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of paths superimposed for building treelike support shell.
More paths will generate a thicker skin.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower the build plate while traveling to avoid extruder knocking down treelike supports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creates a raft below the model which can help with adhesion and tolerance for non-perfect build plates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raft offset from the outline of the model's first layer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the vertical space between model and raft, which makes raft easier to be removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Higher bottom layer height will improve adhesion for non-perfect build plates.
When build plate temperature is high, the thicker raft also has better insulation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wider bottom path width makes it easier to paste raft to the build plate,
but the wider path requires the lower printing speed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The higher filling density, the more stable the raft will paste to build
plate, the longer printing time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The higher layer height, the wider extrusion, the slower printing speed
should be chosen, or extruder will not be able to extrusion in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The thickness of middle raft (transition layers).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The layers of middle raft (transition layers).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lower printing speed, the easier to paste transition layer on bottom layer,
the more printing time it will take.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The thickness of raft top solid layers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The angle between top solid infill paths.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The layers of top raft, when build plate temperature is higher than %1,
it is recommended to print more layers to improve the thermal insulation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lower speed, the better surface finish the top raft will have, the
longer printing time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creates a wall around the model to scrape oozing from the idle extruder.
It's suggested to enable in dual extrusion printing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of paths superimposed for building wall. More paths will
generate a higher strength wall but take more print time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the spacing between model and wall.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed at which the wall is printed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand the outline of model's bottom layers to a Brim which helps
anchor the edges of the model to the plate to avoid warping.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The width of Brim, the wider brim is, the more stable it will be
the longer it will take.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The more layer of Brim the better anchoring the edges of the model,
the harder to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed at which the Brim is printed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brim won't be generated inside holes, to avoid the difficulty of removing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print an extra extrusion path before model printing for stable extrusion later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the spacing between pre-extrusion path and the outline of the model's first layer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the length of pre-extrusion path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed at which the filament is pre-extruded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voltage parameter of %1-axis stepper motor. The bigger the value is,
the more powerful %1-axis stepper motor is, but the more heater will produce.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extrusion multiplier for all extrusion movements.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The width of extrusion path. The default value is 0.4mm which equals the diameter of nozzle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determines the extrusion path resolution when model is over-detailed. The bigger the value is,
the lower path coordinate resolution is. However, the extrusion precision will be higher.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set up the time to turn on the cooling fan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on the cooling fan once reach to specific height.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the status of cooling fan on the printer backboard.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When the print area of one layer is less than the area threshold, printer will
slow down to ensure enough time for filament cooling.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When the print area of one layer is less than the area threshold, printer will
delay printing to ensure enough time for filament cooling. Printer doesn't
delay printing for filament cooling if the Delay Area Threshold is 0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The maximum delay time for filament cooling.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause printing automatically once reach to specific heights.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add or remove the Pause Heights.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust extrusion paths to compensate printing error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust the model's outer diameter, set positive to enlarge dimension
and set negative to shrink dimension.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust the model's inner diameter, set positive to enlarge dimension
and set negative to shrink dimension.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset extruder temperature once reach to specific heights.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add or remove the height and temperature.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This option allows to combine the overlapped infill to speed up printing,
and the combined layer height is suggested not more than 0.36mm.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used to calculate movement speed during extrusion. The slower the speed is,
the more time will be used and the better model will be printed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using the bottom up branch of Post to support model, it's suited to
support the irregular surface, less filament consumption.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using pillar to identify the support area, those area will generate
linear supports after slice done, it's suited to support flat surface
with large area, more filament consumption.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The parameters used to judge whether the model surface need to generate
the supports. The higher the value, the less the supports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diameter size of support and model contact part. The bigger
diameter the stronger support, and the harder to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diameter of support post, the larger the diameter of supporting
the stronger it will be, the more difficult to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The diameter of the bottom post, the larger the base diameter the
easier supports stick to the built plate, the more difficult to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The height of the support at the bottom of the bold part, the higher the
base height, the stronger support bottom, the more difficult to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used to identify the widen of the support area of the pillar, the smaller
size of pillar the finer the area identification, the longer the time automatic
 support and slice, and against to manually add or delete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only create the supports contact with the build plate.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After finished cutting,the new model will be in their original position,
won't be shifted automatically anymore.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press Ctrl button and mouse left to delete support in region selection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only add Auto Supports or do Clear Supports to the selected model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported File Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer height keep the same height except the first layer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting the layer height in the specified height base on the fixed
height. Variable height layers will change gradually.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting variable layer height and ratio in specified Z-axis height, which all can be modified
by right click the model layer height column and add or delete variable layer height.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the ratio of the variable layer height relative to the base layer height,
which is set in the Expert Mode dialog box.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add setting of variable layer height and ratio in specified model height.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete setting of variable layer height and ratio in specified model height.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimized effect of tool path and shorten the span of tool path to
improve the effect of floating printing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When the floating area is less than the specified threshold area,
bridge function is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ratio of the bridge print speed to the reference speed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>url</name>
    <message>
        <source>&lt;a href="http://www.tornvale.com"&gt;www.tornvale.com</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
