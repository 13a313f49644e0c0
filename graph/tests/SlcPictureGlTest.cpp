// Slice-contour slabs drawn from their buffers against the drawing they replaced: per layer the
// tessellator's primitives sent straight to OpenGL as the bottom cap, the same again as the top
// cap, and one strip per contour for the walls. Lit by a slanting light, so that every normal
// shows, and seen from above, from the side and from below; pixel for pixel.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <vector>

#include "GlFixture.h"
#include "SlcTestData.h"
#include "graph/RenderSlcData.h"
#include "graph/SlcCaps.h"
#include "mesh/SlcFile.h"
#include "testkit/TempDir.h"

using graph_test::slcData;
using graph_test::squareContour;

namespace {

// The tessellator's output, drawn as it comes and kept to be drawn again at the top.
struct Primitives {
    std::vector<GLenum> types;
    std::vector<size_t> ends;
    std::vector<const GLdouble*> points;
};

void GLAPIENTRY begin(GLenum type, void* data) {
    glBegin(type);
    glNormal3f(0, 0, -1);
    static_cast<Primitives*>(data)->types.push_back(type);
}

void GLAPIENTRY vertex(void* v, void* data) {
    glVertex3dv(static_cast<const GLdouble*>(v));
    static_cast<Primitives*>(data)->points.push_back(static_cast<const GLdouble*>(v));
}

void GLAPIENTRY end(void* data) {
    glEnd();
    auto* p = static_cast<Primitives*>(data);
    p->ends.push_back(p->points.size());
}

void drawReference(const tvmesh::slc_data_t& data) {
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(begin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(vertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(end));
    float z = data.minZ;
    for (const tvmesh::SlcLayer& layer : data.layers) {
        // The tessellator reads the points by address when the polygon ends: never moved.
        std::vector<double> points;
        points.reserve(3 * graph::capPointCount(layer));
        Primitives cap;
        gluTessBeginPolygon(tess, &cap);
        for (const tvmesh::Contour& c : layer) {
            gluTessBeginContour(tess);
            for (size_t k = 1; k < c.size(); ++k) {
                points.insert(points.end(), {c[k].x, c[k].y, z});
                gluTessVertex(tess, &points[points.size() - 3], &points[points.size() - 3]);
            }
            gluTessEndContour(tess);
        }
        gluTessEndPolygon(tess);
        const double top = static_cast<double>(z) + data.layerThickness;
        for (size_t p = 0, first = 0; p < cap.types.size(); first = cap.ends[p++]) {
            glBegin(cap.types[p]);
            glNormal3f(0, 0, 1);
            for (size_t k = first; k < cap.ends[p]; ++k) glVertex3d(cap.points[k][0], cap.points[k][1], top);
            glEnd();
        }
        const float wallTop = z + data.layerThickness;
        for (const tvmesh::Contour& c : layer) {
            const size_t n = c.size();
            if (n == 0) continue;
            glBegin(GL_TRIANGLE_STRIP);
            for (size_t j = 0; j <= n; ++j) {
                const size_t i = j == n ? 0 : j;
                const tvmesh::Vec2& p = c[i == 0 ? n - 1 : i - 1];
                glNormal3f(c[i].y - p.y, -(c[i].x - p.x), 0);
                glVertex3f(c[i].x, c[i].y, z);
                glVertex3f(c[i].x, c[i].y, wallTop);
            }
            glEnd();
        }
        z += data.layerThickness;
    }
    gluDeleteTess(tess);
}

tvmesh::SlcDataPtr loadSlc(const std::string& name) {
    auto data = std::make_shared<tvmesh::slc_data_t>();
    EXPECT_EQ(tvmesh::SlcFile().load(*data, testkit::dataFile("mesh/" + name), nullptr, nullptr),
              tvmesh::SlcFile::kOk);
    return data;
}

class SlcPictureGl : public graph_test::GlTest {
protected:
    // One picture of the drawing, the part turned by the angle about x and centred on `centre`.
    template <typename Draw>
    QImage picture(float angleDeg, const tvmesh::Vec3& centre, Draw draw) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        const GLfloat white[4] = {1, 1, 1, 1}, dim[4] = {0.2f, 0.2f, 0.2f, 1}, slant[4] = {0.3f, -0.5f, 0.8f, 0};
        glLightfv(GL_LIGHT0, GL_AMBIENT, dim);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_POSITION, slant);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
        glShadeModel(GL_FLAT);
        const GLfloat material[4] = {0.6f, 0.7f, 0.9f, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
        glPushMatrix();
        glRotatef(angleDeg, 1, 0, 0);
        glTranslatef(-centre.x, -centre.y, -centre.z);
        draw();
        glPopMatrix();
        glPopAttrib();
        return Ctx::get().image();
    }
};

}  // namespace

TEST_F(SlcPictureGl, BuffersDrawTheSlabsAsImmediateModeDid) {
    struct Row {
        const char* name;
        tvmesh::SlcDataPtr data;
    };
    const Row rows[] = {
        {"an inch part with a hole", loadSlc("script-part-inch.slc")},
        {"an OpenSCAD ring", loadSlc("openscad-ring-slices.slc")},
        {"holes of both windings and an island",
         slcData({squareContour(0, 0, 15), squareContour(-7, 0, 4, true), squareContour(7, 0, 4),
                  squareContour(7, 0, 1)},
                 5, 0, 1)},
    };
    for (const Row& row : rows) {
        graph::RenderSlcData data(row.data);
        const tvmesh::Vec3 centre = data.boundingBox().center();
        for (float angle : {0.0f, -60.0f, -90.0f, 180.0f}) {
            SCOPED_TRACE(std::string(row.name) + ", turned " + std::to_string(angle));
            const QImage expected = picture(angle, centre, [&] { drawReference(*row.data); });
            const QImage got = picture(angle, centre, [&] { data.draw(); });
            int differ = 0, drawn = 0;
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x) {
                    differ += got.pixel(x, y) != expected.pixel(x, y);
                    drawn += got.pixel(x, y) != qRgb(0, 0, 0);
                }
            EXPECT_EQ(differ, 0);
            EXPECT_GT(drawn, 50);  // seen edge on, a thin part covers little
        }
    }
}
