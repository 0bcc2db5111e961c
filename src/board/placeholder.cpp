// Placeholder until the board subsystem lands.
