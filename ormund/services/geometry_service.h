#pragma once

namespace ormund {
} // namespace ormund
