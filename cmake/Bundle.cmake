# Empty for now: the bundle function is added with the module target.
