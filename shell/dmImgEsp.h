#pragma once
// The payment kinds' pictures of 16, 24 and 48 pixels, made once at start; a kind's `Img` is its index in
// each list. The pictures come from the folders imgs16, imgs24 and imgs48 under the images folder, as the
// icon lists' do (TdmImagens::Carrega).
#include <QString>

#include "platform/widgets/ImageList.h"

class TdmImgEsp {
public:
    explicit TdmImgEsp(const QString &Pasta);
    ~TdmImgEsp();
    TdmImgEsp(const TdmImgEsp &) = delete;
    TdmImgEsp &operator=(const TdmImgEsp &) = delete;

    qz::widgets::ImageList imgs16{QSize(16, 16)};
    qz::widgets::ImageList imgs24{QSize(24, 24)};
    qz::widgets::ImageList imgs48{QSize(48, 48)};
};

// The module made at start, or nullptr before it and after it was freed.
TdmImgEsp *dmImgEsp();
