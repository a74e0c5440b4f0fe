// The window program's widgets are added to setkeeper_ui here.
