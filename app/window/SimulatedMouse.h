#pragma once

// Runs the process-wide device manager over the simulated mouse instead of the system's HID devices: a wired
// mouse of the first model and a receiver with the linked mouse of the second, in real time, found as the
// last run left them, and driven from outside through the control socket (the control command). Called
// before anything uses the manager, so that the simulated devices outlive it at exit, and only once the
// program knows it is the only one: the state file and the socket belong to one program at a time.
void UseSimulatedMouse();
