// Placeholder until the front ends land.
