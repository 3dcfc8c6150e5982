#pragma once
// Every heap allocation of the benchmark program, counted by the global
// operator new that CountingAllocator.cpp installs.

long long allocationCount();
