/*
 * Converts between degree angles, quaternions and look directions. ToQuat multiplies one
 * quaternion per axis; FromQuat turns the rotation into a matrix and solves the same y, x, z
 * product backwards, so both must keep one order.
 */
#include "engine/core/EulerAngles.h"

#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace
{
float Wrap360(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
    {
        wrapped += 360.0f;
    }
    // Just under a full turn counts as 0, so rounding noise such as -0.0001 gives 0 and not
    // 359.9999.
    if (wrapped >= 359.9995f)
    {
        wrapped = 0.0f;
    }
    return wrapped;
}
} // namespace

glm::quat EulerAngles::ToQuat(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

glm::vec3 EulerAngles::FromQuat(const glm::quat& rotation)
{
    // M = Ry * Rx * Rz; glm stores columns, so M(row, col) = m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float m12 = m[2][1];
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.99999f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // At x = 90 or -90, y and z turn about one axis, so z stays 0 and y takes both: (90, 50,
        // 20) comes back as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat EulerAngles::LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-10f)
    {
        // An up parallel to forward gives no right axis, so +z stands in, then a fixed x if
        // forward lies along z too.
        r = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), f);
        if (glm::dot(r, r) < 1e-10f)
        {
            r = glm::vec3(1.0f, 0.0f, 0.0f);
        }
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 basis;
    basis[0] = r;
    basis[1] = u;
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}
