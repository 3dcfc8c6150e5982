#pragma once
// Counts every heap allocation made through operator new in this program.
// The replacement operators live in their own file so that the compiler
// never sees both halves of a new/delete pair at once.

long allocationCount();
