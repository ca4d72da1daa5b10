#pragma once
// The tables of a school's results database and the two things done to them: bringing the schema
// to the version this program knows, and storing one attempt so that storing it again does nothing.
#include <QString>

class TPgConnection;
struct TAttempt;

// 2: schools, courses and questions kept once, the summaries of the district's reports.
constexpr int kResultsSchemaVersion = 2;

// The version the database is at; 0 when it has no schema of ours yet, -1 with `error` set when
// it cannot be read.
int ResultsSchemaVersion(TPgConnection &db, QString *error = nullptr);
// Creates or upgrades the schema in one transaction, under a lock, so two teachers running it at
// once do not both apply a step. A database newer than this program is left alone (an error).
// `upTo` stops at an earlier version, as an older program would have left it.
bool InitResultsSchema(TPgConnection &db, QString *error = nullptr, int upTo = kResultsSchemaVersion);

enum class TSendOutcome { Stored, AlreadyThere, Failed };
// Stores the attempt and its answers in one transaction; an attempt id the server has already
// makes it AlreadyThere without touching anything, so a repeat after a lost reply is harmless.
TSendOutcome StoreAttempt(TPgConnection &db, const TAttempt &attempt, QString *error = nullptr);
