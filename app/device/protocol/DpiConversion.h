#pragma once

// The sensors take their resolution as a code whose scale depends on the sensor: conversions between DPI
// values, DPI slider positions and sensor codes. Pure functions of the sensor id and one integer.

// DPI to the DPI slider's position.
int DpiToSensorCode(int sensorId, int dpi);
// DPI to the 16-bit code of a stage in the DPI command.
int DpiToCommandCode(int sensorId, int dpi);
// A stage code read back from the mouse to DPI.
int SensorCodeToDpi(int sensorId, int code);
// A slider position to DPI, never above the sensor's maximum.
int SliderPositionToDpi(int sensorId, int position);
// A typed DPI value cut down to the sensor's grid and kept within its lowest and highest DPI.
int SnapTypedDpi(int sensorId, int typed);
// A DPI value as the mouse holds it once sent: cut down to the step of its command code, which is coarser
// than the typing grid in a sensor's upper range.
int DpiAsSent(int sensorId, int dpi);
