#pragma once

// Marks the classes and functions that libvelora.so exports; everything else stays inside it.
#define VELORA_API __attribute__((visibility("default")))
// Keeps a member of an exported class inside the library.
#define VELORA_INTERNAL __attribute__((visibility("hidden")))
