// Keeps every engine library non-empty while its modules are written.
