#pragma once
// The product as every format names it to its hosts. Plain string literals,
// so that a binding can also write them as UTF-16 (u"" EMBERDRIVE_PRODUCT_NAME)
// and join them with others at compile time.

#define EMBERDRIVE_PRODUCT_NAME "Vexley saturation example"
#define EMBERDRIVE_VENDOR "Tennor"
#define EMBERDRIVE_VENDOR_URL "https://tennor.example/emberdrive"
#define EMBERDRIVE_VENDOR_EMAIL "support@tennor.example"
// The terms the plug-in is distributed under, on the vendor's site.
#define EMBERDRIVE_LICENSE_URL EMBERDRIVE_VENDOR_URL "/license"
