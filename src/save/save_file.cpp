#include "save/save_file.h"

#include "save/ranking_tables.h"

RankingTables rankings;
SaveFile saveFile;

// The file format arrives with the save-file work; until then nothing is kept.
void SaveFile::LoadOrCreate() {}
void SaveFile::ReadSettings() {}
void SaveFile::WriteSettings() {}
void SaveFile::ReadLocalRanking() {}
void SaveFile::WriteLocalRanking() {}
void SaveFile::ReadNetRanking() {}
void SaveFile::WriteNetRanking() {}
void SaveFile::Store() {}
