#pragma once
// The two design builders behind the build progress dialog, run on its worker thread. The
// catalogue builder reads the product's base design from the product library; the custom-size
// builder makes a two-page base design (cover and inner page) from the typed sizes. Both then
// dress an album or photo book with the chosen template (ApplyTemplate), place the photos
// (PlacePhotos) and hand the result over.
//
// A build makes new objects only: it reads no widget, changes nothing of the open design and
// renders on a canvas of its own. The window's thread installs the result (or shows its error).

#include <memory>

#include "workflows/newdesignrequest.h"

class CNewDesignResult;

class CDesignBuilder {
public:
    /// Takes over the request's photo records.
    explicit CDesignBuilder(CNewDesignRequest request);
    ~CDesignBuilder();
    CDesignBuilder(const CDesignBuilder&) = delete;
    CDesignBuilder& operator=(const CDesignBuilder&) = delete;

    /// Builds by the request's mode: 0 from a catalogue product, 2 from custom sizes. Never throws:
    /// a failure is the result's error.
    std::unique_ptr<CNewDesignResult> Build();
    std::unique_ptr<CNewDesignResult> BuildCatalogueDesign();
    std::unique_ptr<CNewDesignResult> BuildCustomDesign();

private:
    enum class Base { Product, Custom };
    std::unique_ptr<CNewDesignResult> Run(Base base);
    void ReadProduct(CNewDesignResult& result);
    void MakeCustomBase(CNewDesignResult& result);

    CNewDesignRequest m_request;
};
