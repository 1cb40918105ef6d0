#pragma once

// Runs the process-wide device manager over the simulated mouse instead of the system's HID devices: a wired
// mouse of the first model and a receiver with the linked mouse of the second, in real time. Called before
// anything uses the manager, so that the simulated bus outlives it at exit.
void UseSimulatedMouse();
