def girl_outputs(mirror_cells):
    return []
