#pragma once

#include <QDialog>
#include <memory>

namespace kavrin {

class TFmMain;

// The search screen over the data form's tables and run settings, as the start-up creates it
// once the tables are loaded.
std::unique_ptr<QDialog> CreateSearchScreen(TFmMain& dataForm);

} // namespace kavrin
