// The desktop's secret service as a library of its own (SecretsKeychain.cpp), loaded by the first
// secret asked of it: a start that asks none maps neither it nor the keychain library.
#pragma once

#include <QString>

// What a call asks of the secret service.
enum class RKeychainOp : int { Read = 0, Write = 1, Remove = 2 };

// The service's answer, as the callers tell them apart.
enum class RKeychainResult : int { Done = 0, NotFound = 1, NoService = 2, Failed = 3 };

// Runs one job for the service's entry `key` of the program; `secret` is written by Write and
// filled by Read; `error` gets the service's reason for any answer but Done.
using RKeychainRunFn = RKeychainResult (*)(RKeychainOp op, const QString& key, QString* secret, QString* error);

// The function's name in the library.
inline constexpr char kKeychainRunName[] = "VrnoKeychainRun";
inline constexpr char kKeychainLib[] = "libplatform_secrets_keychain.so";
