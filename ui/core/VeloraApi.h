#pragma once

// Marks the classes and functions that libvelora.so exports; everything else stays inside it.
#define VELORA_API __attribute__((visibility("default")))
