// Placeholder until the search subsystem lands.
