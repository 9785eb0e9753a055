// Secrets of the user (database, FTP, proxy and plan-room passwords): kept by the desktop's
// secret service when a session bus offers one, else in a file readable by the user alone in
// the user's config folder. Never in a settings file.
#pragma once

#include <QString>

#include <optional>

namespace RSecrets {

// Stores the secret under the key, replacing an earlier one; false with a reason on failure.
bool Write(const QString& key, const QString& secret, QString* error = nullptr);
// The secret under the key, or none.
std::optional<QString> Read(const QString& key);
// Forgets the secret; true also when there was none.
bool Remove(const QString& key, QString* error = nullptr);

// Whether a session bus is there to reach the desktop's secret service.
bool HasSecretService();
// The private file used without a secret service.
QString FallbackFile();

}  // namespace RSecrets
