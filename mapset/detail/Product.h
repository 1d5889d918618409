// Shared numbering of vector map products, geometries and symbol classes.
#pragma once

// The map product a vector feature comes from.
enum Product : int
{
    ProductAnnotation = 0,  // "Annotation / Overlay"
    ProductVmap0 = 1,       // "VMAP Level 0"
    ProductVmap1 = 2,       // "VMAP Level 1"
    ProductVmap2 = 3,       // "VMAP Level 2"
    ProductUvmap = 4,       // "UVMAP"
};
constexpr int ProductCount = 5;

inline bool IsProduct(int product)
{
    return product >= 0 && product < ProductCount;
}

// Feature geometries and symbol classes share one numbering.
enum FeatureGeometry : int
{
    GeometryArea = 0,
    GeometryLine = 1,
    GeometryPoint = 2,
    GeometryNotSet = 3,  // a default-constructed feature setting
};
constexpr int GeometryCount = 3;

inline bool IsGeometry(int geometry)
{
    return geometry >= 0 && geometry < GeometryCount;
}
