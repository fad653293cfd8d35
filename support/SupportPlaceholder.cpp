// Replaced as the support library arrives.
