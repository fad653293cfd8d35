// Replaced as the host services arrive.
