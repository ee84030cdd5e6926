#pragma once

// Makes every embedded picture and sound openable as "incbin::" + its path.
void RegisterEmbeddedAssets();
