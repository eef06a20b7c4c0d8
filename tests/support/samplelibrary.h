#pragma once
// The generated sample library for tests. The build's library generator (rondix-library) writes it
// once per build of the generator into a cache folder beside it; every test process of that build
// shares the result and copies it into an install folder of its own, so that a test may add,
// change and damage files without another test seeing them.

#include <QString>
#include <gtest/gtest.h>

#include "document/albumobj.h"
#include "document/designobj.h"
#include "support/testsupport.h"

namespace samplelib {

/// The shared generated library: an install folder with a trailing '/', made on first use. Read it,
/// never write into it. Empty, with the calling test failed, when it could not be made.
const QString& Master();

/// Copies the shared library into `folder` (existing files are overwritten). False, with the
/// calling test failed, when the library could not be made or copied.
bool CopyTo(const QString& folder);

} // namespace samplelib

/// A fresh copy of the sample library as the install folder, its catalogue loaded: while it lives,
/// the program believes it runs from there.
class SampleInstall : public TempInstall {
public:
    SampleInstall();
    /// False when the library could not be made or copied (the test has failed already).
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

/// A test suite on one copy of the sample library, made for the suite and removed after it; each
/// test fails at once when the library could not be made.
template <class Base = ::testing::Test> class SampleLibrarySuite : public Base {
protected:
    static void SetUpTestSuite()
    {
        Base::SetUpTestSuite();
        s_install = new SampleInstall;
    }
    static void TearDownTestSuite()
    {
        delete s_install;
        s_install = nullptr;
        Base::TearDownTestSuite();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_install && s_install->ok());
        Base::SetUp();
    }

    static inline SampleInstall* s_install = nullptr;
};

/// The design of a product of the installed library (`<product folder><tag>.lkks`) as the program
/// reads it, with its album. `ok` is false, and `error` says why, when the file could not be read.
struct ProductDesign {
    explicit ProductDesign(const QString& tag);
    ProductDesign(const ProductDesign&) = delete;
    ProductDesign& operator=(const ProductDesign&) = delete;

    CDesignObj design;
    CAlbumObj album;
    QString error;
    bool ok = false;
};
