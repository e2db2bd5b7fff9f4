#pragma once
// The two records the level calculator emits: the value record `TSaveIT6` (one per save
// interval) and the block record `TBlockDaten7` (one per fixed clock-aligned averaging block).
//
// They are the very records the measurement record stores and the measurement file writes
// (records/DzmRecords.h, a header without any library behind it): one definition for the whole
// program, so the run controller moves them from the engine into a record unchanged. Their
// doubles sit at 4-byte offsets; read and assign fields by value, never bind a pointer to one.
//
// While they travel through the engine their level fields hold energies and sums (mean
// energies for the equivalent levels, sums of squared samples for the peak); `TWertCreate`
// converts them to dB when they are read.

#include "records/DzmRecords.h"
